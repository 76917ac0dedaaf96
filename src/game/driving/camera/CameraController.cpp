/*
 * Switches the custom-mode drive between camera entries and keeps their menu buttons in step.
 * CameraSetup ties the orbit and trackside cameras to the current locomotive; SwitchCamera uses
 * previousIndex to retire the old entry before it brings in the new one, and MoveIntoMount carries
 * the shared master camera to its new place. Whether buttons can be pressed is separate state, set
 * by ChangeCamera, EnableSelectedCamera and the two all-button methods; SwitchCamera neither reads
 * nor changes it.
 */
#include "game/driving/camera/CameraController.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/camera/TouchCameraController.h"
#include "game/driving/custommode/customModeModules.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/railroad/Locomotive.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;

Ref<CameraController> CameraController::instance;
Event<GameObject*, CameraType> CameraController::getActiveCamera;

namespace {
engine::StaticReset staticReset("CameraController", [] {
  // A leftover instance would make the next controller destroy its own object in Awake.
  CameraController::instance.reset();
  CameraController::getActiveCamera.Clear();
});

void Tint(const Ref<Button>& button, Color color) {
  if (!button) return;
  if (auto* image = button->GetComponent<Image>()) image->color = color;
}

void Show(const Ref<Button>& button, bool visible) {
  if (button) button->gameObject()->SetActive(visible);
}
}  // namespace

void CameraController::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void CameraController::Start() { CameraSetup(); }

void CameraController::OnDestroy() {
  // A rejected duplicate is destroyed too, and must not clear the first controller's reference.
  if (instance.get() == this) instance.reset();
}

void CameraController::CameraSetup() {
  // Without a locomotive the orbit target is set to null, while a trackside controller found
  // earlier is kept.
  Transform* loco = customModeModules::locomotive ? customModeModules::locomotive->transform() : nullptr;
  if (!cameras.empty() && cameras[0].camera) {
    if (auto* orbit = cameras[0].camera->GetComponent<orbit_camera::SmoothOrbitCam>()) orbit->target = loco;
  }
  if (loco) {
    if (auto* dc = loco->gameObject()->GetComponentInChildren<::DynamicCamera::DynamicCameraController>(true))
      DynamicCameraController = dc;
  }
  // The assembly and the shunting swap run the set-up again: one press must stay one new shot.
  if (dynamicCameraSwitch && !cutBound_) {
    // The listener holds a Ref instead of a bare this, so a press after the controller is gone
    // does nothing.
    dynamicCameraSwitch->onClick.AddListener([self = Ref<CameraController>(this)] {
      if (self) self->CutToNewShot();
    });
    cutBound_ = true;
  }
}

// Reads DynamicCameraController at the moment of the press, so the single binding uses whichever
// controller CameraSetup found last.
void CameraController::CutToNewShot() {
  // A light engine's controller never got the trackside camera; a shot would place nothing.
  if (!DynamicCameraController || !DynamicCameraController->dynamicCamera()) return;
  DynamicCameraController->SwitchRandomNode();
}

void CameraController::SwitchCamera(int index) {
  if (index < 0 || index >= static_cast<int>(cameras.size())) {
    Debug::LogWarning(Str("CameraController: no camera entry ", index, " (", cameras.size(), " entries)"));
    return;
  }
  const Cameras& entry = cameras[static_cast<size_t>(index)];
  // Checked before anything is switched off, so the screen never goes without a view.
  if (entry.masterCamer && (!entry.cameraPosition || !entry.camera)) {
    Debug::LogWarning(Str("CameraController: \"", entry.cameraName, "\" has no mount on this train"));
    return;
  }

  // Off comes before on because master entries share one camera object: the reverse order would
  // switch off the view just chosen. It also lets a repeated choice of the same entry end switched
  // on and selected.
  if (previousIndex >= 0 && previousIndex < static_cast<int>(cameras.size())) {
    Cameras& current = cameras[static_cast<size_t>(previousIndex)];
    if (current.camera) current.camera->SetActive(false);
    Tint(current.cameraChange, kIdleColor);
  }
  Tint(entry.cameraChange, kSelectedColor);
  if (cameraName) cameraName->text = entry.cameraName;
  previousIndex = index;

  // Subscribers run before the camera is moved or switched on, when previousIndex already holds
  // the new entry. The camera passed is null for a non-master entry that has none.
  if (getActiveCamera.HasSubscribers()) getActiveCamera.Invoke(entry.camera.get(), entry.cameraType);

  if (entry.masterCamer) {
    MoveIntoMount(entry);
    if (touchCameraController) {
      touchCameraController->SetRotationEnabled(entry.canTouch);
      touchCameraController->SetZoomEnabled(entry.canTouch);
    }
  }
  if (entry.camera) entry.camera->SetActive(true);

  Show(previous, entry.canChangePos);
  Show(next, entry.canChangePos);
  if (auto listener = customModeModules::orbitCamAudioListner) listener->gameObject()->SetActive(entry.canChangePos);
  Show(dynamicCameraSwitch, entry.cameraType == CameraType::DYNAMICCAMERA);
}

void CameraController::MoveIntoMount(const Cameras& entry) {
  Transform* cam = entry.camera->transform();
  Transform* mount = entry.cameraPosition.get();
  // A glide still running from the last switch, or the look angles of an earlier drag, would
  // fight this one.
  tween::Kill(cam, false);
  if (touchCameraController) touchCameraController->ResetInput();
  cam->SetParent(mount, true);
  // This is only the start of the glide; both tweens run to zero, so the camera ends at the
  // mount's own position and rotation after 1.4 s.
  cam->SetLocalPosition({0, 1, 1});
  cam->SetLocalEulerAngles(mount->localEulerAngles() + Vector3{-2, -4, 0});
  tween::LocalMove(cam, Vector3::zero(), kGlideSeconds);
  tween::LocalRotate(cam, Vector3::zero(), kGlideSeconds);
}

void CameraController::SetAllButtons(bool interactable) {
  for (Cameras& entry : cameras)
    if (entry.cameraChange) entry.cameraChange->interactable = interactable;
}

void CameraController::ChangeCamera(int CameraIndex, bool disableAllCameraButtons) {
  // Applied before the switch, so the buttons change even when SwitchCamera refuses the index.
  SetAllButtons(!disableAllCameraButtons);
  SwitchCamera(CameraIndex);
}

void CameraController::EnableSelectedCamera(const std::vector<int>& cameraIndexes) {
  for (size_t i = 0; i < cameras.size(); ++i) {
    if (!cameras[i].cameraChange) continue;
    // An empty list locks every button, and a listed index with no entry matches nothing.
    cameras[i].cameraChange->interactable =
        std::find(cameraIndexes.begin(), cameraIndexes.end(), static_cast<int>(i)) != cameraIndexes.end();
  }
}

void CameraController::DisableAllCameraButton() { SetAllButtons(false); }

void CameraController::EnableAllCameraButton() { SetAllButtons(true); }

void CameraController::EnableCameraList() {
  if (cameraList) cameraList->SetActive(!cameraList->activeSelf());
}
