/*
 * Turns menu clicks into camera requests. A click runs SelectCamera, which updates the buttons,
 * looks up the mount on the current train and raises a static event with camera type and mount.
 * The train arrives through two events and the locomotive has to come first, because the coach
 * handler reaches the trackside controller through the stored locomotive. Stepping along the train
 * bypasses the event: it writes the orbit camera's target itself and keeps its own index, which
 * choosing the orbit view resets to the locomotive.
 */
#include "game/driving/camera/CameraView.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/driving/camera/CameraManager.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/train/CoachService.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;
using kestovarstudio::Trains::Camera::CameraType;
using kestovarstudio::Trains::Locomotive::ILocomotiveController;

namespace {

constexpr Vector3 kHonkZoneOffset{0, 0, 35};

::DynamicCamera::DynamicCamera* SceneDynamicCamera() {
  // Null while there is no CameraManager or it has no camera system, so both spawn handlers test
  // the result.
  if (!CameraManager::Instance || !CameraManager::Instance->CameraSystem()) return nullptr;
  return CameraManager::Instance->CameraSystem()->GetDynamicCamera().get();
}

void SetShown(const Ref<Button>& b, bool shown) {
  if (b) b->gameObject()->SetActive(shown);
}

void SetInteractable(const Ref<Button>& b, bool on) {
  if (b) b->interactable = on;
}

}  // namespace

namespace {
// The event is a function-local static that outlives a scene, so its subscribers have to be
// cleared explicitly.
engine::StaticReset staticReset("CameraView", [] { CameraView::OnCameraSelected().Clear(); });
}  // namespace

Event<CameraModelType, Transform*>& CameraView::OnCameraSelected() {
  static Event<CameraModelType, Transform*> e;
  return e;
}

void CameraView::Awake() { Setup(); }

void CameraView::Setup() {
  Ref<CameraView> self = this;
  for (const CameraViewModel& model : viewModels) {
    // The first model of a type wins; a later duplicate is skipped whole, so its button gets no
    // listener here.
    if (cameraData.count(model.type)) continue;
    cameraData.emplace(model.type, model);
    if (!model.cameraBtn) continue;
    model.cameraBtn->onClick.RemoveAllListeners();
    // Name and type are copied into the listener, so it does not depend on viewModels staying
    // unchanged.
    std::string name = model.cameraName;
    CameraType type = model.type;
    model.cameraBtn->onClick.AddListener([self, name, type] {
      if (!self) return;
      if (self->displayCameraName) self->displayCameraName->text = name;
      self->SelectCamera(type);
    });
  }
  // These three buttons have no duplicate guard, so Setup must run once; a second pass would make
  // one press step twice.
  if (forward) forward->onClick.AddListener([self] { if (self) self->switchPosition(true); });
  if (back) back->onClick.AddListener([self] { if (self) self->switchPosition(false); });
  if (switchDynamicNode) switchDynamicNode->onClick.AddListener([self] { if (self) self->SwitchRandomNode(); });
}

void CameraView::OnEnable() {
  // The handlers capture a bare this, so the subscriptions must not outlive the component;
  // OnDisable resets them.
  locoSpawn_ = TrainManager::OnLocomotiveSpawn().Subscribe([this](std::shared_ptr<ILocomotive> l) { Init(std::move(l)); });
  coachSpawn_ = TrainManager::OnCoachSpawn().Subscribe([this](std::shared_ptr<ICoach> c) { OnCoachesSpawned(std::move(c)); });
}

void CameraView::OnDisable() {
  locoSpawn_.Reset();
  coachSpawn_.Reset();
}

void CameraView::Init(std::shared_ptr<ILocomotive> locomotive) {
  // Stored before anything else because Parts() reads it.
  _locomotive = std::move(locomotive);
  auto* dynamicCamera = SceneDynamicCamera();
  if (dynamicCamera) dynamicCamera->gameObject()->SetActive(true);
  ILocomotiveController* parts = Parts();
  if (parts && parts->DcController) parts->DcController->dynamicCamera(dynamicCamera);
}

void CameraView::OnCoachesSpawned(std::shared_ptr<ICoach> coach) {
  _coach = std::move(coach);
  ILocomotiveController* parts = Parts();
  if (parts && parts->DcController) {
    // A train without vehicles has no end car: the trackside camera then only cuts on demand.
    if (Transform* last = CoachAt(CoachCount() - 1)) parts->DcController->endCar(last);
    parts->DcController->Init();
  }
  // ChangeCamera returns before its own switch-off when the same orbit target is already current,
  // so the trackside camera is switched off here, ahead of the orbit request.
  if (auto* dynamicCamera = SceneDynamicCamera()) dynamicCamera->gameObject()->SetActive(false);
  SelectCamera(CameraType::ORBIT);
}

void CameraView::SelectCamera(CameraType type) {
  SelectColor(type);
  // Has to precede the switch below: it turns the honk zone and listener off for every view, and
  // OrbitCamera turns them on again.
  ToggleSwitch(type);
  switch (type) {
    case CameraType::ORBIT: OrbitCamera(); break;
    case CameraType::CABIN: Cabin(); break;
    case CameraType::DRIVER: Driver(); break;
    case CameraType::DOORVIEW_LEFT: DoorViewLeft(); break;
    case CameraType::DOORVIEW_RIGHT: DoorViewRight(); break;
    case CameraType::DYNAMIC_CAMERA: DynamicCamera(); break;
    case CameraType::FRONT: Front(); break;
    case CameraType::REAR: Rear(); break;
    case CameraType::SIDE: Side(); break;
    case CameraType::PANTOGRAPH: break;
  }
}

void CameraView::ToggleDropDown() {
  if (cameraDropdown) cameraDropdown->SetActive(!cameraDropdown->activeSelf());
}

void CameraView::SelectColor(CameraType type) {
  // The optional is empty before the first choice, so then there is no earlier button to restore
  // to the default colour.
  if (selectedCameraType && *selectedCameraType == type) return;
  if (selectedCameraType) {
    auto prev = cameraData.find(*selectedCameraType);
    if (prev != cameraData.end() && prev->second.cameraBtn)
      if (auto* image = prev->second.cameraBtn->GetComponent<Image>()) image->color = defaultColor;
  }
  auto it = cameraData.find(type);
  if (it != cameraData.end() && it->second.cameraBtn)
    if (auto* image = it->second.cameraBtn->GetComponent<Image>()) image->color = SelectedColor;
  selectedCameraType = type;
}

void CameraView::ToggleSwitch(CameraType type) {
  SetShown(switchDynamicNode, type == CameraType::DYNAMIC_CAMERA);
  SetShown(back, type == CameraType::ORBIT);
  SetShown(forward, type == CameraType::ORBIT);
  if (ILocomotiveController* parts = Parts()) {
    if (parts->HonkZone) parts->HonkZone->gameObject()->SetActive(false);
    if (parts->Listner) parts->Listner->gameObject()->SetActive(false);
  }
}

void CameraView::OrbitCamera() {
  if (ILocomotiveController* parts = Parts()) {
    if (parts->HonkZone) parts->HonkZone->gameObject()->SetActive(true);
    if (parts->Listner) parts->Listner->gameObject()->SetActive(true);
  }
  AttachAudioPoints(LocomotiveTransform());
  SetInteractable(back, false);
  SetInteractable(forward, true);
  // Kept in step with the locomotive target raised below. Without the reset, the next forward
  // press would continue from the coach reached earlier.
  currentIndex = 0;
  Raise(CameraModelType::Orbit, LocomotiveTransform());
}

void CameraView::Cabin() {
  ILocomotiveController* parts = Parts();
  Raise(CameraModelType::Master, parts ? parts->Cabin.get() : nullptr);
}

void CameraView::Driver() {
  ILocomotiveController* parts = Parts();
  Raise(CameraModelType::Master, parts ? parts->LocoPilotView.get() : nullptr);
}

void CameraView::Front() {
  ILocomotiveController* parts = Parts();
  Raise(CameraModelType::Master, parts ? parts->FrontView.get() : nullptr);
}

void CameraView::Side() {
  ILocomotiveController* parts = Parts();
  Raise(CameraModelType::Master, parts ? parts->SideView.get() : nullptr);
}

namespace {
// Null for a missing coach or one without a CoachController; the door and rear views then raise a
// null mount.
kestovarstudio::Trains::Coach::ICoachController* CoachParts(Transform* coach) {
  auto* c = coach ? coach->GetComponent<CoachController>() : nullptr;
  return c ? c->_coachController() : nullptr;
}
}  // namespace

void CameraView::DoorViewLeft() {
  // Integer division picks the middle: 5 coaches give index 2, the third, and 1 coach gives 0.
  // With none, index 0 is not found and the mount is null.
  auto* parts = CoachParts(CoachAt(CoachCount() / 2));
  Raise(CameraModelType::Master, parts ? parts->doorLeft.get() : nullptr);
}

void CameraView::DoorViewRight() {
  auto* parts = CoachParts(CoachAt(CoachCount() / 2));
  Raise(CameraModelType::Master, parts ? parts->doorRight.get() : nullptr);
}

void CameraView::Rear() {
  // Relies on the coaches being keyed from 0 to count - 1. An empty rake gives -1, which CoachAt
  // rejects.
  auto* parts = CoachParts(CoachAt(CoachCount() - 1));
  Raise(CameraModelType::Master, parts ? parts->rearView.get() : nullptr);
}

void CameraView::DynamicCamera() { Raise(CameraModelType::Dynamic, nullptr); }

void CameraView::switchPosition(bool isForward) {
  int n = CoachCount();
  if (isForward) {
    // The limit is n, not n - 1, because index 0 is the locomotive. With 2 coaches the range is 0
    // to 2: a forward press at 1 gives 2, targets CoachAt(1), disables forward and leaves back
    // enabled.
    if (currentIndex < n) ++currentIndex;
  } else if (currentIndex > 0) {
    --currentIndex;
  }
  Transform* target = currentIndex == 0 ? LocomotiveTransform() : CoachAt(currentIndex - 1);
  if (CameraManager::Instance && CameraManager::Instance->CameraSystem())
    if (auto orbit = CameraManager::Instance->CameraSystem()->GetSmoothOrbitCam()) orbit->target = target;
  AttachAudioPoints(target);
  SetInteractable(forward, currentIndex < n);
  SetInteractable(back, currentIndex > 0);
}

void CameraView::SwitchRandomNode() {
  ILocomotiveController* parts = Parts();
  if (parts && parts->DcController) parts->DcController->SwitchRandomNode();
}

ILocomotiveController* CameraView::Parts() const {
  // A break at any link, from the locomotive to its controller to that controller's parts, gives
  // null, and every caller here tests for it.
  if (!_locomotive) return nullptr;
  auto controller = _locomotive->locomotiveController();
  return controller ? controller->controller() : nullptr;
}

Transform* CameraView::LocomotiveTransform() const {
  if (!_locomotive) return nullptr;
  auto loco = _locomotive->CurrentLocomotive();
  return loco ? loco->transform() : nullptr;
}

int CameraView::CoachCount() const { return _coach ? static_cast<int>(_coach->GetCoach().size()) : 0; }

Transform* CameraView::CoachAt(int index) const {
  if (!_coach || index < 0) return nullptr;
  const auto& coaches = _coach->GetCoach();
  // Uses find because indexing a map with a missing key would insert an empty entry.
  auto it = coaches.find(index);
  return it != coaches.end() && it->second ? it->second->transform() : nullptr;
}

void CameraView::Raise(CameraModelType type, Transform* child) const {
  auto& e = OnCameraSelected();
  if (e.HasSubscribers()) e.Invoke(type, child);
}

void CameraView::AttachAudioPoints(Transform* t) const {
  ILocomotiveController* parts = Parts();
  // With no target the points keep their previous parent and position.
  if (!parts || !t) return;
  if (parts->HonkZone) {
    parts->HonkZone->SetParent(t, false);
    parts->HonkZone->SetLocalPosition(kHonkZoneOffset);
  }
  if (parts->Listner) {
    parts->Listner->SetParent(t, false);
    parts->Listner->SetLocalPosition(Vector3::zero());
  }
}
