/*
 * Connects the driving controls to the train once it has spawned. OnLocomotiveSpawn stores the
 * locomotive, sets up its speed limits and throttle panel, and picks the start: a train with a
 * pantograph gets the start-up panel, any other gets the controls at once. Pantograph buttons
 * start a routine on the locomotive, and its state events come back through OnGetPantographState,
 * which reveals the controls, switches the engine and enables the buttons again. The lamp buttons
 * work apart from this, through StaticAPI and two toggle states kept here.
 */
#include "game/driving/controls/TrainUiController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/driving/audio/LocomotiveEngineAudio.h"
#include "game/driving/controls/StaticAPI.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "game/services/ads/AdsManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/SpeedMonitor.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace engine;
using kestovarstudio::Trains::Locomotive::ILocomotiveController;

engine::Ref<TrainUiController> TrainUiController::Instance;

namespace {
engine::StaticReset staticReset("TrainUiController", [] { TrainUiController::Instance.reset(); });

constexpr const char* kLog = "[TrainUiController] ";

void SetInteractable(const Ref<Button>& b, bool on) {
  if (b) b->interactable = on;
}
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void StartEngineSound(ILocomotiveController* registry) {
  if (registry && registry->locomotiveEngineAudio) registry->locomotiveEngineAudio->StartEngine();
}
void StopEngineSound(ILocomotiveController* registry) {
  if (registry && registry->locomotiveEngineAudio) registry->locomotiveEngineAudio->StopEngine();
}
}  // namespace

void TrainUiController::Awake() {
  if (Instance && Instance.get() != this) {
    duplicate_ = true;
    Destroy(gameObject());
    return;
  }
  Instance = this;
}

void TrainUiController::OnEnable() {
  // Without this, a duplicate awaiting destruction could handle the spawn a second time.
  if (duplicate_) return;
  spawn_ = TrainManager::OnLocomotiveSpawn().Subscribe(
      [this](std::shared_ptr<ILocomotive> loco) { OnLocomotiveSpawn(std::move(loco)); });
}

void TrainUiController::OnDisable() {
  pantographState_.Reset();
  spawn_.Reset();
}

void TrainUiController::Start() {
  if (auto& ads = KestovarStudio::Ads::AdsManager::Instance) {
    ads->HideMediumRectangleBannerAd();
    ads->HideBannerAd();
  }
  // This call sets the lamps and also flips the state. Starting from Forward, the lamps fade on
  // and the state becomes None, so the first button press fades them off.
  LocomotiveMarkerTailLightController(locomotiveDirectionState);
  ToggleShadows();
  SubscribeSpecialEvents();

  // TrainManager announces only a train that exists; say why the controls stay dead otherwise.
  bool hasLocomotive = TrainManager::Instance && TrainManager::Instance->Locomotive() &&
                       TrainManager::Instance->Locomotive()->CurrentLocomotive();
  // _locomotive is tested as well because the spawn event may have arrived before Start.
  if (!hasLocomotive && !_locomotive) {
    Debug::LogError(Str(kLog, "no locomotive in this scene: the driving controls stay disabled"));
    SetInteractable(_pantographBtn, false);
    SetInteractable(_pantographUiBtn, false);
  }
}

void TrainUiController::SubscribeSpecialEvents() {
  if (_pantographUiBtn) _pantographUiBtn->onClick.AddListener([this] { PantographUi(); });
  if (_flasher) _flasher->onClick.AddListener([this] { ToggleFlasherLight(); });
  // The state is read at each press, so the button alternates.
  if (_markerLight)
    _markerLight->onClick.AddListener([this] { LocomotiveMarkerTailLightController(locomotiveDirectionState); });
}

// Looked up afresh on each use, so it follows the current train. Callers must handle null, which
// means no train, no controller or no registry.
ILocomotiveController* TrainUiController::Registry() const {
  if (!_locomotive) return nullptr;
  auto controller = _locomotive->locomotiveController();
  return controller ? controller->controller() : nullptr;
}

void TrainUiController::OnLocomotiveSpawn(std::shared_ptr<ILocomotive> loco) {
  Debug::Log("Called");
  // Drops the previous train's subscription first, so its pantograph can no longer drive these
  // controls.
  pantographState_.Reset();
  _locomotive = std::move(loco);
  if (!_locomotive) return;
  pantographState_ =
      _locomotive->OnGetPantographState().Subscribe([this](PantographState state) { OnGetPantographState(state); });

  Ref<railroad::Locomotive> kit = _locomotive->CurrentLocomotive();
  if (!kit) {
    Debug::LogError(Str(kLog, "the spawned train has no locomotive: the driving controls stay disabled"));
    SetInteractable(_pantographBtn, false);
    SetInteractable(_pantographUiBtn, false);
    return;
  }

  ILocomotiveController* registry = Registry();
  if (!registry) Debug::LogWarning(Str(kLog, kit->gameObject()->name, " has no part registry: driving without pantograph"));
  // With a pantograph, the controls and engine sound wait for its state events. Without one no
  // such event is relied on, so both start here.
  if (registry && registry->HasPantograph()) {
    EnablePantographUI();
  } else {
    SetInteractable(_pantographUiBtn, false);
    StartEngineSound(registry);
    Show(_drivingControls, true);
  }

  // Matches the top of the throttle slider, which runs from 0 to 150.
  kit->maxSpeed = 150;
  kit->brakingDecelerationRate = 2;
  kit->accelerationRate = 2;

  if (_trainSlider) {
    _trainSlider->train = kit->gameObject();
    _trainSlider->throttleSlider = _accelerationSlider;
    _trainSlider->Initialize();
  }

  kit->ToggleEngine();
  SetupUiControls();
}

void TrainUiController::EnablePantographUI() {
  // The override keeps the panel from being shown, but its button is still wired below.
  if (!isPantograhUiOverride) Show(_pantographStartUpPanel, true);
  if (_pantographBtn) _pantographBtn->onClick.AddListener([this] { PantographStartUpUi(); });
}

void TrainUiController::SetupUiControls() {
  ILocomotiveController* registry = Registry();
  if (registry && registry->trainSpeedMonitor) registry->trainSpeedMonitor->speedText = _speedMeter;
}

void TrainUiController::PantographStartUpUi() { TogglePantographFrom(_pantographBtn); }

void TrainUiController::PantographUi() { TogglePantographFrom(_pantographUiBtn); }

void TrainUiController::TogglePantographFrom(const Ref<Button>& pressed) {
  ILocomotiveController* registry = Registry();
  if (!registry || !registry->HasPantograph()) {
    Debug::LogWarning(Str(kLog, "no pantograph to move"));
    return;
  }
  // Stays disabled until the move ends: a second toggle during it would repeat the same step.
  SetInteractable(pressed, false);
  // Just the pressed button was disabled; the state event at the end of a move enables both again.
  StartRoutine(_locomotive->TogglePantograph(registry->FrontPantograph, registry->RearPantograph));
}

void TrainUiController::OnGetPantographState(PantographState state) {
  // The first state event swaps the start-up panel for the controls. Later ones find the controls
  // active and skip this.
  if (_drivingControls && !_drivingControls->activeSelf()) {
    Show(_drivingControls, true);
    Show(_pantographStartUpPanel, false);
  }
  ILocomotiveController* registry = Registry();
  Ref<railroad::Locomotive> kit = _locomotive ? _locomotive->CurrentLocomotive() : nullptr;
  switch (state) {
    // The front pantograph makes the contact sound but does not start the engine; that waits for
    // RearPanto.
    case PantographState::FrontPanto:
      if (registry) registry->PlayPantographConnectSFX(pantographConnectSFX);
      break;
    case PantographState::RearPanto:
      if (kit) kit->enginesOn = true;
      StartEngineSound(registry);
      if (registry) registry->PlayPantographConnectSFX(pantographConnectSFX);
      break;
    case PantographState::NotConnected:
      StopEngineSound(registry);
      // The check keeps an engine that is already off from being toggled back on.
      if (kit && kit->enginesOn) kit->ToggleEngine();
      break;
  }
  // Runs after every state, NotConnected included, so the pantograph can be raised again.
  SetInteractable(_pantographBtn, true);
  SetInteractable(_pantographUiBtn, true);
}

void TrainUiController::ToggleFlasherLight() {
  // The flag names what the next press does: true starts the loop, false stops it and leaves the
  // lamp at its off colour.
  if (currentFlasherLightState) {
    StaticAPI::StartEmissionLoop(flasher, flasherOff, flasherOn, 0.3f);
    currentFlasherLightState = false;
  } else {
    StaticAPI::StopEmissionLoop(flasher, flasherOff);
    currentFlasherLightState = true;
  }
}

void TrainUiController::LocomotiveMarkerTailLightController(LocomotiveDirectionState state) {
  // The state means the next action, not the present one: Forward fades the lamps on and None
  // fades them off, each then selecting the other.
  switch (state) {
    case LocomotiveDirectionState::Forward:
      // One-shot tweens do not touch the shared loop, so a running flasher goes on blinking.
      StaticAPI::TweenEmission(marker, markerLightOffColor, markerLightOnColor, 1.0f);
      StaticAPI::TweenEmission(reartailLight, tailLightOffColor, tailLightOnColor, 0.1f);
      locomotiveDirectionState = LocomotiveDirectionState::None;
      break;
    case LocomotiveDirectionState::None:
      StaticAPI::TweenEmission(marker, markerLightOnColor, markerLightOffColor, 1.0f);
      StaticAPI::TweenEmission(reartailLight, tailLightOnColor, tailLightOffColor, 0.1f);
      locomotiveDirectionState = LocomotiveDirectionState::Forward;
      break;
    // Nothing is tweened and the state stays, so further presses have no effect either.
    case LocomotiveDirectionState::Reverse:
      break;
  }
}

void TrainUiController::ToggleShadows() {
  if (!directionalLight) return;
  // A missing setting counts as off, as does any stored value other than 1.
  bool hard = PlayerPrefs::HasKey("Shadow") && PlayerPrefs::GetInt("Shadow") == 1;
  directionalLight->shadows = hard ? LightShadows::Hard : LightShadows::None;
}
