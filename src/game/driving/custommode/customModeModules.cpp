/*
 * Holds the custom-mode train as static state and provides the steps that build, couple, place and
 * operate it. The spawn functions fill locomotive, secondaryLocomotive and wagons;
 * InitLocomotiveController then finds the controls on the two locomotives, and the lamp,
 * pantograph and camera functions work through those controls. Coupling, routing and the GUI
 * bindings come after that, since they act on what was spawned. The order inside wagons matters,
 * because the camera functions count from its end. Most steps skip quietly when the locomotive,
 * its controls or a scene object is absent.
 */
#include "game/driving/custommode/customModeModules.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/Toast.h"
#include "game/driving/audio/HonkXPSystem.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/camera/DynamicCameraNode.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/SpeedMonitor.h"
#include "kits/railroad/TrainControlsPanel.h"
#include "kits/railroad/Wagon.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace kestovarstudio::custommode::modules {

// These statics are not tied to a scene object, so they keep their values from one drive to the
// next until something resets them.
bool customModeModules::customModeDrive = false;
engine::Ref<engine::Slider> customModeModules::_throttle;
std::vector<engine::Ref<railroad::Wagon>> customModeModules::wagons;
engine::Ref<railroad::Locomotive> customModeModules::locomotive;
// Held as a Wagon because the second locomotive is coupled like one, as an entry of wagons.
engine::Ref<railroad::Wagon> customModeModules::secondaryLocomotive;
LocomotiveControlsRef customModeModules::locomotiveControls;
LocomotiveControlsRef customModeModules::secondaryLocomotiveControls;
engine::Event<> customModeModules::OnHornPress;
engine::Ref<engine::Transform> customModeModules::AITrafficHornController;
engine::Ref<engine::Transform> customModeModules::orbitCamAudioListner;
engine::SceneEvent<> customModeModules::onPantoGraphConnected;
engine::Event<> customModeModules::OnLocoStopped;
std::string customModeModules::pantographAnimationKey;
PantographState customModeModules::pantographState = PantographState::NotConnected;
// The single slot for a looping lamp. One-shot lamp tweens are not kept here, so StopEmissionLoop
// does not end them.
tween::Tween customModeModules::emissionTween;

namespace {
// Covers each static defined above; one added there needs its line here too, or it would keep its
// old value through a reset.
engine::StaticReset staticReset("customModeModules", [] {
  customModeModules::customModeDrive = false;
  customModeModules::_throttle.reset();
  customModeModules::wagons.clear();
  customModeModules::locomotive.reset();
  customModeModules::secondaryLocomotive.reset();
  customModeModules::locomotiveControls.reset();
  customModeModules::secondaryLocomotiveControls.reset();
  customModeModules::OnHornPress.Clear();
  customModeModules::AITrafficHornController.reset();
  customModeModules::orbitCamAudioListner.reset();
  customModeModules::onPantoGraphConnected = {};
  customModeModules::OnLocoStopped.Clear();
  customModeModules::pantographAnimationKey.clear();
  customModeModules::pantographState = PantographState::NotConnected;
  customModeModules::emissionTween = tween::Tween();
});

// The first descendant named `name`, depth first (templates may nest their mount points).
Transform* FindDescendant(Transform* root, const std::string& name) {
  // Also ends the recursion. root->Find is asked before the children are entered, so a match it
  // gives wins over one nested deeper inside an earlier child.
  if (!root) return nullptr;
  if (Transform* direct = root->Find(name)) return direct;
  for (Transform* child : root->children())
    if (Transform* found = FindDescendant(child, name)) return found;
  return nullptr;
}

// An object without a Wagon gives an empty Ref, just like a failed spawn, and AddWagon then keeps
// it out of the list.
Ref<railroad::Wagon> SpawnWagon(const Prefab& prefab) {
  GameObject* obj = customModeModules::Spawn(prefab);
  if (!obj) return {};
  auto* wagon = obj->GetComponent<railroad::Wagon>();
  if (!wagon) Debug::LogWarning("customModeModules: template \"" + prefab.name() + "\" carries no Wagon");
  return Ref<railroad::Wagon>(wagon);
}

void AddWagon(const Prefab& prefab) {
  Ref<railroad::Wagon> w = SpawnWagon(prefab);
  if (w) customModeModules::wagons.push_back(w);
}

constexpr const char* kEmissionColor = "_EmissionColor";
constexpr const char* kEmissionKeyword = "_EMISSION";

// Does not check m for null; the functions that lead here do so first.
void WriteEmission(const std::shared_ptr<Material>& m, Color c) {
  m->SetColor(kEmissionColor, c);
  m->EnableKeyword(kEmissionKeyword);
}

// The tween holds the material only weakly for its keyword: a loop that outlives its scene
// keeps the material it colours alive rather than writing into a freed one.
tween::Tween EmissionTween(const std::shared_ptr<Material>& m, Color from, Color to, float duration) {
  // Written at once, so the fade starts from this colour whatever the lamp showed before.
  WriteEmission(m, from);
  std::weak_ptr<Material> weak = m;
  // The keyword is enabled again on each update, so switching it off elsewhere does not last while
  // the tween runs.
  return tween::Tint(m, to, kEmissionColor, duration).SetEase(tween::kDefaultEase).OnUpdate([weak] {
    if (auto mat = weak.lock()) mat->EnableKeyword(kEmissionKeyword);
  });
}

// The member pointer chooses the lamp: ControlsMaterial(&ILocomotiveControls::rearTail) calls
// rearTail() on the current controls. Without controls it gives null, which the emission functions
// accept.
std::shared_ptr<Material> ControlsMaterial(std::shared_ptr<Material> (ILocomotiveControls::*which)() const) {
  ILocomotiveControls* c = customModeModules::locomotiveControls.get();
  return c ? (c->*which)() : nullptr;
}

// The pointers give three choices for each pantograph: null leaves it as it is, otherwise the
// pointed-to bool raises or lowers it.
void SetPantographs(ILocomotiveControls* controls, const bool* rear, const bool* front) {
  if (!controls) return;
  const char* key = customModeModules::kPantoUp;
  if (rear)
    if (Animator* a = controls->pantoGraphAnimator()) a->SetBool(key, *rear);
  if (front)
    if (Animator* a = controls->frontPantoGraphAnimator()) a->SetBool(key, *front);
}

// Both locomotives' pantographs move together; the second one may carry no controls.
void MovePantographs(const bool* rear, const bool* front) {
  SetPantographs(customModeModules::locomotiveControls.get(), rear, front);
  SetPantographs(customModeModules::secondaryLocomotiveControls.get(), rear, front);
}

void ToggleEngine() {
  if (auto loco = customModeModules::locomotive) loco->ToggleEngine();
}

// The controls appear once: with the engine started and the horn challenge begun.
void FirstConnection(GameObject* controlUi) {
  // controlUi is used unchecked, so the caller has to make sure it is there.
  controlUi->SetActive(true);
  if (Message* m = Popup<Message>::Setup()) m->Show("Message", "Horn before departure", 2.5f);
  if (auto honk = HonkXPSystem::Instance) honk->ShowHonkMessage(10);
  // Assigned rather than toggled, so the engine ends up on whatever its state was before. The
  // event follows last, so its listeners find the controls shown and the engine running.
  if (auto loco = customModeModules::locomotive) loco->enginesOn = true;
  customModeModules::onPantoGraphConnected.Invoke();
}

// Callers pass positions such as size - 2, which is negative for a short train; any index outside
// the list gives null, as does an empty entry.
Transform* WagonMount(int index, const char* name) {
  const auto& w = customModeModules::wagons;
  if (index < 0 || index >= static_cast<int>(w.size()) || !w[static_cast<size_t>(index)]) return nullptr;
  return FindDescendant(w[static_cast<size_t>(index)]->transform(), name);
}

}  // namespace

// Casts across from the interface to Component, so that the reference is held on the component. A
// null pointer, or controls that are not a Component, leaves owner_ empty.
LocomotiveControlsRef::LocomotiveControlsRef(ILocomotiveControls* controls)
    : owner_(dynamic_cast<Component*>(controls)) {}

// Casts back on each call and may return null, so the result has to be checked before use.
ILocomotiveControls* LocomotiveControlsRef::get() const {
  return owner_ ? dynamic_cast<ILocomotiveControls*>(owner_.get()) : nullptr;
}

// Returns null for an empty prefab or a failed instantiation. The origin is only a starting place;
// the train is positioned later, when it is coupled and put on its route.
GameObject* customModeModules::Spawn(const Prefab& prefab) {
  if (!prefab) return nullptr;
  GameObject* obj = Instantiate(prefab);
  if (obj) obj->transform()->SetPositionAndRotation(Vector3{0, 0, 0}, Quaternion::identity());
  return obj;
}

void customModeModules::spawnLocomotive(const std::vector<Controllers::Locomotives>& locomotives, int index) {
  secondaryLocomotive = nullptr;
  // LookUpReferences still runs here, but with no locomotive it only logs and returns.
  if (locomotives.empty()) {
    Debug::LogError("customModeModules: the scene lists no locomotives");
    locomotive = nullptr;
    LookUpReferences();
    return;
  }
  // An index left from a longer list falls back to the first entry: 7 in a list of 5 becomes 0.
  // The empty list was handled above, so entry 0 exists.
  if (index < 0 || index >= static_cast<int>(locomotives.size())) {
    Debug::LogWarning("customModeModules: stored locomotive " + std::to_string(index) + " is not in the list of " +
                      std::to_string(locomotives.size()) + "; using 0");
    index = 0;
  }
  const Controllers::Locomotives& entry = locomotives[static_cast<size_t>(index)];
  GameObject* obj = Spawn(entry.locomotive);
  locomotive = obj ? Ref<railroad::Locomotive>(obj->GetComponent<railroad::Locomotive>()) : Ref<railroad::Locomotive>();
  LookUpReferences();

  // A missing second locomotive is only a warning; the drive goes on with secondaryLocomotive
  // empty, as set at the top.
  if (CustomModeSelectionApi::doubleheading()) {
    if (!entry.DoubleheadingLocomotive) {
      Debug::LogWarning("customModeModules: double heading is on but the locomotive has no second locomotive");
    } else {
      secondaryLocomotive = SpawnWagon(entry.DoubleheadingLocomotive->locomotive);
      for (const auto& ext : entry.DoubleheadingLocomotive->LocoExtensionData)
        if (ext.baseMaterial) ext.baseMaterial->SetMainTexture(ext.locoTexture);
    }
  }
  // A light engine couples only the second locomotive; a dead one from an earlier drive is none.
  if (CustomModeSelectionApi::onlyLoco() && secondaryLocomotive) wagons.push_back(secondaryLocomotive);
}

// Finds the two named points below the locomotive. A missing one leaves its reference empty, and
// the closing log line appears only when both were found, so its absence shows that one is
// missing.
void customModeModules::LookUpReferences() {
  if (!locomotive) {
    Debug::Log("Locomotive ref is null");
    return;
  }
  Transform* root = locomotive->transform();
  AITrafficHornController = FindDescendant(root, "HonkZone");
  orbitCamAudioListner = FindDescendant(root, "Listner");
  if (AITrafficHornController && orbitCamAudioListner)
    Debug::Log("customModeModules: HonkZone and Listner found on " + locomotive->gameObject()->name);
}

// Fills wagons from front to back: second locomotive, generator car, coaches, generator car. With
// double heading, a valid generator car and a qty of 10, that makes 1 + 1 + 10 + 1 = 13 entries:
// the coaches take 2 to 11 and the rear generator car is 12.
void customModeModules::BuildCoaches(const Prefab& coach, int qty, int generatorCarIndex, bool hasGeneratorCar,
                                     const std::vector<Controllers::GeneratorCar>& generatorCars, bool onlyLoco) {
  if (onlyLoco) return;
  // spawnLocomotive adds the second locomotive only for a light engine and this line only for a
  // rake, so it enters the list once.
  if (CustomModeSelectionApi::doubleheading() && secondaryLocomotive) wagons.push_back(secondaryLocomotive);
  // Points into the caller's vector, which is enough because it is used only within this call. It
  // stays null for a bad index, and the rake is then built without generator cars.
  const Prefab* generator = nullptr;
  if (hasGeneratorCar) {
    if (generatorCarIndex >= 0 && generatorCarIndex < static_cast<int>(generatorCars.size()))
      generator = &generatorCars[static_cast<size_t>(generatorCarIndex)].generatorCar;
    else
      Debug::LogWarning("customModeModules: generator car " + std::to_string(generatorCarIndex) +
                        " is not in the list of " + std::to_string(generatorCars.size()) + "; none coupled");
  }
  if (generator) AddWagon(*generator);
  // A qty of zero or less adds no coaches, but the generator cars on both sides are still coupled.
  for (int i = 0; i < qty; ++i) AddWagon(coach);
  if (generator) AddWagon(*generator);
}

void customModeModules::spawnMixedCoach(const std::vector<int>& coachIndexes,
                                        const std::vector<Controllers::Coaches>& coaches, int /*qty*/) {
  if (coachIndexes.empty() || coachIndexes.size() >= 4) return;
  AddCoaches(2, coachIndexes.front(), coaches);
}

// Unlike spawnLocomotive, a bad index does not fall back to 0: nothing is added.
void customModeModules::AddCoaches(int qty, int index, const std::vector<Controllers::Coaches>& coaches) {
  if (index < 0 || index >= static_cast<int>(coaches.size())) {
    Debug::LogWarning("customModeModules: coach " + std::to_string(index) + " is not in the list of " +
                      std::to_string(coaches.size()));
    return;
  }
  for (int i = 0; i < qty; ++i) AddWagon(coaches[static_cast<size_t>(index)].coach);
}

// Matches textures to materials by name. A missing texture is logged and skipped, and the
// remaining materials are still handled.
void customModeModules::LoadAndAssignTexture(const std::map<std::string, std::shared_ptr<Texture2D>>& textures,
                                             const std::vector<Controllers::materialData>& materials) {
  for (const auto& m : materials) {
    auto it = textures.find(m.textureName);
    if (it == textures.end()) {
      Debug::Log("<color=red>Texture " + m.textureName + " not found!</color>");
      continue;
    }
    Debug::Log("<color=green>Texture " + m.textureName + " Available!</color>");
    if (m.material) m.material->SetMainTexture(it->second);
    Debug::Log("<color=green>Texture " + m.textureName + " Applied!</color>");
  }
}

// Passes the wagons on in list order, leaving out empty entries. Without a locomotive there is
// nothing to couple them to, and it returns.
void customModeModules::attachCoaches() {
  std::vector<GameObject*> objects;
  for (const auto& w : wagons)
    if (w) objects.push_back(w->gameObject());
  if (!locomotive) return;
  locomotive->AddWagons(objects);
  // Both calculations follow AddWagons so that they run with the new wagons already in the train.
  locomotive->CalculateWagonPositions();
  locomotive->RecalculateOffset();
}

// Covers the wagons only; the locomotive's own offset is recalculated in attachCoaches.
void customModeModules::recalculateWegonsOffset() {
  for (const auto& w : wagons)
    if (w) w->RecalculateOffset();
}

void customModeModules::assignTrack(int routeIndex, float positionAlongRails, bool applyCustomPositionAlongRails) {
  auto manager = railroad::RouteManager::Instance;
  if (!manager) {
    Debug::LogError("customModeModules: no route manager to put the train on route " + std::to_string(routeIndex));
    return;
  }
  // ApplyRoute gets no position argument, so the manager's field has to be set before the call.
  manager->positionAlongRails = positionAlongRails;
  if (!locomotive) return;
  manager->ApplyRoute(locomotive.get(), routeIndex, applyCustomPositionAlongRails);
}

// Despite its name this sets no speed, and the last parameter is ignored. It applies saved
// settings for the stored locomotive and connects the panel. For locomotive 3 the keys are
// "3Speed" and "3Break": a saved "3Speed" of 110 makes 110 the top of the throttle slider.
void customModeModules::setSpeed(Ref<railroad::TrainControlsPanel> panel, Ref<Slider> throttle, float /*speed*/) {
  const std::string n = std::to_string(CustomModeSelectionApi::currentLocomotive());
  // A key of another type reads as the default, which keeps the current value.
  if (throttle && PlayerPrefs::HasKey(n + "Speed"))
    throttle->SetMaxValue(PlayerPrefs::GetFloat(n + "Speed", throttle->maxValue()));
  if (locomotive && PlayerPrefs::HasKey(n + "Break"))
    locomotive->inertiaDecelerationRate = PlayerPrefs::GetFloat(n + "Break", locomotive->inertiaDecelerationRate);
  if (!panel) return;
  // The train and the slider are assigned before Initialize, so that it runs with both in place.
  panel->train = locomotive ? Ref<GameObject>(locomotive->gameObject()) : Ref<GameObject>();
  panel->throttleSlider = throttle;
  panel->Initialize();
}

// --- Controls ---

void customModeModules::InitLocomotiveController() {
  // Emptied first, so that a locomotive without controls does not leave those of an earlier one
  // behind.
  locomotiveControls.reset();
  secondaryLocomotiveControls.reset();
  if (locomotive) locomotiveControls = locomotive->gameObject()->GetComponent<ILocomotiveControls>();
  // Brings the controls' own state in line with the static pantographState that customMode resets
  // in Awake.
  if (locomotiveControls) locomotiveControls->pantographState(PantographState::NotConnected);
  if (CustomModeSelectionApi::doubleheading() && secondaryLocomotive)
    secondaryLocomotiveControls = secondaryLocomotive->gameObject()->GetComponent<ILocomotiveControls>();
}

// Meant to run once for a set of buttons: the horn and headlight listeners are added without
// removing earlier ones, so a second call would sound the horn twice for each click. The listeners
// read the statics when pressed and so act on the locomotive of that moment.
void customModeModules::assignGui(Button* horn, Button* headLight, Button* trainBreak, Slider* throttle,
                                  Text* locomotiveSpeed) {
  if (horn)
    horn->onClick.AddListener([] {
      if (OnHornPress.HasSubscribers()) OnHornPress.Invoke();
      if (auto loco = locomotive) loco->Horn();
    });
  if (headLight)
    headLight->onClick.AddListener([] {
      if (auto* c = locomotiveControls.get()) c->toggleHeadlight();
    });
  // Armed at once: an emergency brake that ignored its first press would fail the player the
  // one time it matters.
  _throttle = throttle;
  // The brake is held rather than switched: pressing applies it and letting go releases it.
  if (trainBreak) addEventTrigger(trainBreak, [] { emergencyBreak(true); }, [] { emergencyBreak(false); });
  if (locomotiveSpeed && locomotive)
    if (auto* monitor = locomotive->gameObject()->GetComponent<railroad::SpeedMonitor>())
      monitor->speedText = locomotiveSpeed;
}

// A null loco stands for the current locomotive.
void customModeModules::emergencyBreak(bool on, railroad::Locomotive* loco) {
  if (!loco) loco = locomotive.get();
  if (loco) loco->emergencyBrakes = on;
  // Runs on release as well as on press, so the throttle is at zero when the brake comes off and
  // the player has to raise it again.
  if (auto throttle = _throttle) throttle->SetValue(0);
}

void customModeModules::addEventTrigger(Button* button, std::function<void()> onPointerDown,
                                        std::function<void()> onPointerUp) {
  if (!button) return;
  auto* trigger = button->gameObject()->GetComponent<EventTrigger>();
  if (!trigger) trigger = button->gameObject()->AddComponent<EventTrigger>();
  // Each event type gets at most one handler from this function. If the trigger already has a
  // PointerDown entry, a new PointerDown handler is dropped, while PointerUp is still judged
  // separately.
  auto has = [trigger](EventTriggerType type) {
    for (const auto& e : trigger->triggers)
      if (e.eventID == type) return true;
    return false;
  };
  if (onPointerDown && !has(EventTriggerType::PointerDown))
    trigger->AddListener(EventTriggerType::PointerDown, [fn = std::move(onPointerDown)](PointerEventData&) { fn(); });
  if (onPointerUp && !has(EventTriggerType::PointerUp))
    trigger->AddListener(EventTriggerType::PointerUp, [fn = std::move(onPointerUp)](PointerEventData&) { fn(); });
}

// Works in two ways. With a pantograph it only binds the button, and nothing moves until the
// click. Without one, or without controls, there is nothing to raise, so it opens the driving
// controls and starts the engine right away.
void customModeModules::TogglePantograph(GameObject* StartEngine, GameObject* controlUi, Button* pantographButton,
                                         Component* monoBehaviour) {
  if (locomotiveControls && locomotiveControls->hasPantoGraph()) {
    if (!pantographButton) return;
    // Binding again replaces the old listener; otherwise one click would start several routines.
    // Listeners added to this button from elsewhere are removed as well.
    pantographButton->onClick.RemoveAllListeners();
    // The click comes long after this call, so the listener captures Refs and checks owner before
    // it starts the routine.
    Ref<GameObject> start = StartEngine, controls = controlUi;
    Ref<Button> button = pantographButton;
    Ref<Component> owner = monoBehaviour;
    pantographButton->onClick.AddListener([start, controls, button, owner] {
      if (owner) owner->StartRoutine(PantographRoutine(start, controls, button));
    });
    return;
  }
  Toast::Show("Pantograph is disable", false);
  // Only the call that finds the controls hidden starts the engine and raises the event; a later
  // call finds them shown and skips this.
  if (controlUi && !controlUi->activeSelf()) {
    controlUi->SetActive(true);
    if (auto loco = locomotive) loco->enginesOn = true;
    onPantoGraphConnected.Invoke();
  }
  if (StartEngine && StartEngine->activeSelf()) StartEngine->SetActive(false);
}

// Moves one step through NotConnected, RearPanto, FrontPanto and back to NotConnected. The
// parameters are passed by value so that they live in the coroutine's frame across the wait.
Routine customModeModules::PantographRoutine(Ref<GameObject> StartEngine, Ref<GameObject> controlUi,
                                             Ref<Button> pantographButton) {
  const bool up = true, down = false;
  const PantographState from = pantographState;
  PantographState next = from;
  switch (from) {
    case PantographState::NotConnected: MovePantographs(&up, nullptr); next = PantographState::RearPanto; break;
    // Changes over from rear to front: one goes down while the other goes up.
    case PantographState::RearPanto: MovePantographs(&down, &up); next = PantographState::FrontPanto; break;
    case PantographState::FrontPanto: MovePantographs(nullptr, &down); next = PantographState::NotConnected; break;
    default: co_return;
  }
  // pantographState changes only after the wait, so a second press of this button in between would
  // repeat the same step.
  if (pantographButton) pantographButton->interactable = false;
  co_await WaitForSeconds{kPantographSeconds};
  if (pantographButton) pantographButton->interactable = true;
  const bool controlsShown = controlUi && controlUi->activeSelf();
  // The change from rear to front leaves the engine alone. The first press finds the controls
  // hidden, so FirstConnection starts the engine instead; the second only changes over, the third
  // lowers the front pantograph and toggles the engine, and the fourth raises the rear one and
  // toggles it again.
  if (controlsShown && from != PantographState::RearPanto) ToggleEngine();
  pantographState = next;
  // Uses the value read before the controls could be shown, so a single press never both toggles
  // the engine and runs the first connection.
  if (controlUi && !controlsShown) FirstConnection(controlUi.get());
  if (StartEngine && StartEngine->activeSelf()) StartEngine->SetActive(false);
}

// --- Lamps ---

void customModeModules::TweenEmission(const std::shared_ptr<Material>& material, Color from, Color to, float duration,
                                      std::function<void()> onComplete) {
  // With no material, onComplete is not called either, so a caller must not rely on it always
  // running.
  if (!material) return;
  auto t = EmissionTween(material, from, to, duration);
  if (onComplete) t.OnComplete(std::move(onComplete));
}

void customModeModules::StopEmissionLoop(const std::shared_ptr<Material>& material, Color from) {
  // Killed before the colour is written, or the loop's next update would paint over it. This
  // happens even when material is null.
  if (emissionTween && emissionTween.IsActive()) emissionTween.Kill();
  emissionTween = tween::Tween();
  if (material) WriteEmission(material, from);
}

void customModeModules::StartEmissionLoop(const std::shared_ptr<Material>& material, Color from, Color to,
                                          float duration) {
  // There is one slot, so starting a loop on any material ends the loop that was running.
  StopEmissionLoop(material, from);
  if (!material) return;
  // A loop count of -1 repeats until killed, and Yoyo runs back the same way: at 0.3 seconds each
  // way, a full flash takes 0.6 seconds.
  emissionTween = EmissionTween(material, from, to, duration).SetLoops(-1, tween::LoopType::Yoyo);
}

void customModeModules::StartFlasherLight(Color from, Color to) {
  StartEmissionLoop(ControlsMaterial(&ILocomotiveControls::flasherLight), from, to, 0.3f);
}
void customModeModules::StopFlasherLight(Color from) {
  StopEmissionLoop(ControlsMaterial(&ILocomotiveControls::flasherLight), from);
}
// The Enable and Disable versions run the same fade; only the order of the caller's colours makes
// a lamp go on or off. Swapping them would turn an Enable into a switch-off.
void customModeModules::EnableTailLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::tailLight), from, to, 0.1f);
}
void customModeModules::DisableTailLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::tailLight), from, to, 0.1f);
}
void customModeModules::EnableRearTailLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::rearTail), from, to, 0.1f);
}
void customModeModules::DisableRearTailLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::rearTail), from, to, 0.1f);
}
// Marker lamps fade over a full second, ten times as long as the tail lamps.
void customModeModules::EnableMarkerLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::markerLight), from, to, 1.0f);
}
void customModeModules::DisableMarkerLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::markerLight), from, to, 1.0f);
}
void customModeModules::EnableRearMarkerLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::rearMarker), from, to, 1.0f);
}
void customModeModules::DisableRearMarkerLight(Color from, Color to) {
  TweenEmission(ControlsMaterial(&ILocomotiveControls::rearMarker), from, to, 1.0f);
}

void customModeModules::toggleHeadLights() {
  if (auto* c = locomotiveControls.get()) c->toggleHeadlight();
}

// --- Camera mounts ---

void customModeModules::assignCameraTransform(CameraController* cameraController) {
  // The locomotive's controls place their own camera mounts; without controls the cameras stay as
  // they are.
  if (auto* c = locomotiveControls.get()) c->assignCameraTransform(cameraController);
}

void customModeModules::assignCoachCameraTransform(CameraController* cameraController) {
  if (!cameraController) return;
  const int n = static_cast<int>(wagons.size());
  for (auto& entry : cameraController->cameras) {
    Transform* mount = nullptr;
    // The door views use the last car but one and the reverse view the last. In the 13-entry rake
    // these are 11, the last coach, and 12, the rear generator car. With a single wagon n - 2 is
    // -1, so the door views get no mount.
    if (entry.cameraType == CameraType::DOORVIEW) mount = WagonMount(n - 2, "doorview");
    else if (entry.cameraType == CameraType::DOORVIEWRIGHT) mount = WagonMount(n - 2, "doorviewR");
    else if (entry.cameraType == CameraType::REVERSE) mount = WagonMount(n - 1, "reverse");
    // A camera without a mount keeps the position it had.
    if (mount) entry.cameraPosition = mount;
  }
}

void customModeModules::assignDynamicCamera(GameObject* dynamicCamera) {
  if (!locomotive) return;
  DynamicCamera::DynamicCameraController* controller = nullptr;
  // The controls' own controller comes first; a component on the locomotive object is the
  // fallback.
  if (auto* c = locomotiveControls.get()) controller = c->GetDynamicCameraController();
  if (!controller) controller = locomotive->gameObject()->GetComponent<DynamicCamera::DynamicCameraController>();
  if (!controller) return;
  if (dynamicCamera) {
    // The object is active only while Current() is read, and is switched off again straight after.
    dynamicCamera->SetActive(true);
    controller->dynamicCamera(DynamicCamera::DynamicCamera::Current());
    dynamicCamera->SetActive(false);
  }
  Transform* endCar = nullptr;
  // The last entry of wagons is the end car, so the rake has to be built before this call.
  if (!wagons.empty() && wagons.back()) endCar = wagons.back()->transform();
  if (!endCar) return;
  controller->endCar(endCar);
  // Starts its shot timer and hands the camera its controller; without an end car it stays idle.
  if (controller->dynamicCamera()) controller->Init();
}

void customModeModules::DisableDynamicCamera() {
  ILocomotiveControls* c = locomotiveControls.get();
  if (!c) return;
  if (auto* controller = c->GetDynamicCameraController()) controller->SetEnabled(false);
  // The true argument takes in inactive nodes too, so a node that is activated later is already
  // disabled.
  if (GameObject* nodes = c->node())
    for (auto* node : nodes->GetComponentsInChildren<DynamicCamera::DynamicCameraNode>(true)) node->SetEnabled(false);
}

}  // namespace kestovarstudio::custommode::modules
