/*
 * Builds the custom-mode train and ties it to the scene in two phases. Awake clears leftovers from
 * the shared static state of customModeModules, spawns the locomotive and its coaches into it and
 * hands the cameras their targets. Start then couples the train, places it on its route, sets its
 * rates and binds the HUD. A valid store pick wins over the stored custom-mode choice, and this is
 * decided separately for the locomotive and for the coaches. The HUD handlers keep only small
 * toggle fields here and leave the work to customModeModules, which acts on the locomotive Awake
 * left there.
 */
#include "game/driving/custommode/customMode.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/driving/camera/CameraController.h"
#include "game/core/audio/AudioManager.h"
#include "game/driving/audio/CoachAudioController.h"
#include "game/driving/audio/LocomotiveAudioController.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/store/GameStoreManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace kestovarstudio::custommode::Management {

void customMode::Awake() {
  if (auto audio = AudioManager::instance) audio->StopBackgroundMusic();

  // A new drive starts from a fresh train even when the previous drive's exit left some of the
  // static state behind.
  customModeModules::clearWegons();
  // PantographRoutine picks its next step from this value, so a leftover RearPanto would make the
  // first press lower a pantograph that the new locomotive never raised.
  customModeModules::pantographState = PantographState::NotConnected;
  // The lambda reads the static when it is called, so it can be installed before the locomotive is
  // spawned.
  LocomotiveAudioController::CustomModeLocomotive = [] { return customModeModules::locomotive; };

  if (!SpawnStoreLocomotive())
    customModeModules::spawnLocomotive(locomotives, CustomModeSelectionApi::currentLocomotive());
  // Needs the locomotives spawned above, and has to run before assignDynamicCamera, which asks the
  // controls first for their camera controller.
  customModeModules::InitLocomotiveController();

  // A light engine builds no rake: its second locomotive, if it has one, was already added to
  // wagons by spawnLocomotive.
  if (!CustomModeSelectionApi::onlyLoco() && !CustomModeSelectionApi::MixedCoachMode())
    if (!BuildStoreRake()) BuildRake();

  // A light engine too: its trackside camera needs the camera even without an end car, or the
  // menu's cut button would ask a controller that has none.
  customModeModules::assignDynamicCamera(trainControls.dynamicCamera.get());
  // Coach mounts are found by counting back from the end of wagons, so the rake must be complete
  // by now.
  customModeModules::assignCoachCameraTransform(refrences.cameraController.get());
}

// Gives -1 both when nothing is picked and when the pick is out of range. With three models, 0 to
// 2 pass, while 3 logs a warning and gives -1.
int customMode::StoreLocomotiveIndex() const {
  if (!GameStoreManager::hasStoreLocomotiveSelected) return -1;
  const int index = GameStoreManager::currentLocomotiveIndex;
  if (index >= 0 && index < static_cast<int>(locomotiveDLCModels.size())) return index;
  Debug::LogWarning("customMode: store locomotive " + std::to_string(index) + " is not in the list of " +
                    std::to_string(locomotiveDLCModels.size()) + "; using the stored choice");
  return -1;
}

// Checked apart from the locomotive, so a store coach can run behind a stored locomotive and the
// other way round.
int customMode::StoreCoachIndex() const {
  if (!GameStoreManager::hasStoreWagonSelected) return -1;
  const int index = GameStoreManager::currentCoachIndex;
  if (index >= 0 && index < static_cast<int>(coachDLCModels.size())) return index;
  Debug::LogWarning("customMode: store coach " + std::to_string(index) + " is not in the list of " +
                    std::to_string(coachDLCModels.size()) + "; using the stored choice");
  return -1;
}

// True means that a store pick was taken, not that the spawn worked. If no object comes back,
// locomotive is null and Awake still does not fall back to the stored choice.
bool customMode::SpawnStoreLocomotive() {
  const int index = StoreLocomotiveIndex();
  if (index < 0) return false;
  // With this empty, BuildCoaches adds no second locomotive behind a store locomotive, even when
  // double heading is on.
  customModeModules::secondaryLocomotive = nullptr;
  GameObject* obj = customModeModules::Spawn(locomotiveDLCModels[static_cast<size_t>(index)].locomotive);
  customModeModules::locomotive = obj ? obj->GetComponent<railroad::Locomotive>() : nullptr;
  customModeModules::LookUpReferences();
  return true;
}

bool customMode::BuildStoreRake() {
  const int index = StoreCoachIndex();
  if (index < 0) return false;
  // Copied by value; without a store manager a default-constructed configuration stands in.
  const kestovarstudio::GameStoreModel::CoachConfig config =
      GameStoreManager::Instance ? GameStoreManager::Instance->coachConfig : kestovarstudio::GameStoreModel::CoachConfig{};
  customModeModules::BuildCoaches(coachDLCModels[static_cast<size_t>(index)].coach, config.coachLimit,
                                  config.generatorCarIndex, config.hasGeneratorCar, generatorCar, false);
  return true;
}

void customMode::BuildRake() {
  int index = CustomModeSelectionApi::currentCoach();
  // Has to come before the range check, whose fallback to 0 needs at least one entry.
  if (coaches.empty()) {
    Debug::LogWarning("customMode: the scene lists no coaches");
    return;
  }
  if (index < 0 || index >= static_cast<int>(coaches.size())) {
    Debug::LogWarning("customMode: stored coach " + std::to_string(index) + " is not in the list of " +
                      std::to_string(coaches.size()) + "; using 0");
    index = 0;
  }
  customModeModules::BuildCoaches(coaches[static_cast<size_t>(index)].coach, CustomModeSelectionApi::coachLimit(),
                                  CustomModeSelectionApi::currentGeneratorCar(),
                                  CustomModeSelectionApi::GeneratorCarAvailable(), generatorCar, false);
}

void customMode::Start() {
  // With the default Forward this lights the lamps and leaves the state at None, so the first
  // press of the lamp switch puts them out.
  LocomotiveMarkerTailLightController(locomotiveDirectionState);
  if (auto ads = KestovarStudio::Ads::AdsManager::Instance) ads->HideMediumRectangleBannerAd();
  if (shadow)
    shadow->shadows = (PlayerPrefs::HasKey("Shadow") && PlayerPrefs::GetInt("Shadow", 0) == 1) ? LightShadows::Hard
                                                                                              : LightShadows::None;

  customModeModules::assignCameraTransform(refrences.cameraController.get());
  // Coupled before assignTrack, so that ApplyRoute is given a locomotive that already has its
  // wagons.
  customModeModules::attachCoaches();
  customModeModules::recalculateWegonsOffset();
  // The coaches' rolling sounds look for the career train; this one is theirs here.
  for (const auto& wagon : customModeModules::wagons) {
    if (!wagon) continue;
    if (auto* sound = wagon->gameObject()->GetComponentInChildren<CoachAudioController>())
      sound->locomotive = customModeModules::locomotive;
  }
  customModeModules::assignTrack(trackNumber, position, true);

  // Set before setSpeed, which may replace the inertia rate with a saved one: with 3.5 stored
  // under "2Break", stored locomotive 2 ends up at 3.5 rather than 5.
  if (auto loco = customModeModules::locomotive) {
    loco->accelerationRate = kAccelerationRate;
    loco->brakingDecelerationRate = kBrakingDecelerationRate;
    loco->inertiaDecelerationRate = kInertiaDecelerationRate;
  }
  customModeModules::setSpeed(refrences.demoUI_V3, trainControls.throttle);
  customModeModules::assignGui(trainControls.horn.get(), trainControls.headLight.get(), trainControls.trainBreak.get(),
                               trainControls.throttle.get(), trainControls.trainSpeed.get());
  // Runs once the coach mounts from Awake and the locomotive's own mounts from above have both
  // been handed to the controller.
  if (auto cameras = refrences.cameraController) cameras->CameraSetup();
  // Both pantograph buttons are bound now, so the first press of either one raises a pantograph.
  PantographStart();
  // Without a pantograph the call above has already shown the toast and opened the controls; this
  // check keeps a second toast from appearing.
  if (customModeModules::locomotiveControls && customModeModules::locomotiveControls->hasPantoGraph())
    TogglePantographState();
  // The flag starts as false, so this takes the stop branch and sets it to true, which makes the
  // first press start the loop.
  ToggleFlasherLight();
}

void customMode::PantographStart() {
  customModeModules::TogglePantograph(trainControls.EngineStartUi.get(), trainControls.controlsUi.get(),
                                      trainControls.pantographButton.get(), this);
}

void customMode::TogglePantographState() {
  customModeModules::TogglePantograph(trainControls.EngineStartUi.get(), trainControls.controlsUi.get(),
                                      trainControls.togglePantographStateButton.get(), this);
}

void customMode::LocomotiveMarkerTailLightSwitch() { LocomotiveMarkerTailLightController(locomotiveDirectionState); }

void customMode::LocomotiveMarkerTailLightController(LocomotiveDirectionState state) {
  // The state names what the next press will do, not what the lamps show now. Each lamp call takes
  // the starting colour first and the final colour second, which is why the arguments swap between
  // the two cases.
  switch (state) {
    case LocomotiveDirectionState::Forward:
      customModeModules::EnableMarkerLight(markerLightOffColor, markerLightOnColor);
      customModeModules::EnableRearTailLight(tailLightOffColor, tailLightOnColor);
      locomotiveDirectionState = LocomotiveDirectionState::None;
      break;
    case LocomotiveDirectionState::None:
      customModeModules::DisableMarkerLight(markerLightOnColor, markerLightOffColor);
      customModeModules::DisableRearTailLight(tailLightOnColor, tailLightOffColor);
      locomotiveDirectionState = LocomotiveDirectionState::Forward;
      break;
    case LocomotiveDirectionState::Reverse: break;
  }
}

void customMode::ToggleFlasherLight() {
  if (currentFlasherLightState) {
    customModeModules::StartFlasherLight(flasherOff, flasherOn);
    currentFlasherLightState = false;
  } else {
    customModeModules::StopFlasherLight(flasherOff);
    currentFlasherLightState = true;
  }
}

}  // namespace kestovarstudio::custommode::Management
