// customMode: the route scene component of the custom-mode assembly. At creation (Awake) it
// builds the train into customModeModules from the store's picks (GameStoreManager: a
// locomotive of locomotiveDLCModels, a rake of coachDLCModels with the store's coach
// configuration) or else from the stored custom-mode choices; when the scene
// starts (Start) it couples the train, puts it on its track, sets its rates, hands it to the
// throttle panel and binds the HUD's controls, lamps and camera menu to it.
//
// It also hands its locomotive to the custom-mode engine sound (LocomotiveAudioController),
// which reads it at its own Start, after every Awake of the scene.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/driving/controls/ControlEnums.h"
#include "game/driving/custommode/CustomModeHolders.h"
#include "game/driving/train/LocomotiveModel.h"

namespace engine {
class Light;
}

namespace kestovarstudio::custommode::Management {

class customMode : public engine::Component {
 public:
  // --- Scene data ---
  std::vector<Controllers::Locomotives> locomotives;
  std::vector<Controllers::Coaches> coaches;
  Controllers::customModeVariables trainControls;
  std::vector<Controllers::GeneratorCar> generatorCar;
  Controllers::Refrences refrences;
  engine::Ref<engine::Light> shadow;  // the sun
  int trackNumber = 0;                // route index of the route manager
  float position = 0.0f;              // along the rails, 0..1
  engine::Color tailLightOnColor, tailLightOffColor, markerLightOnColor, markerLightOffColor, flasherOn, flasherOff;
  std::vector<LocomotiveDLCModel> locomotiveDLCModels;
  std::vector<CoachDLCModel> coachDLCModels;
  LocomotiveDirectionState locomotiveDirectionState = LocomotiveDirectionState::Forward;
  bool currentFlasherLightState = false;

  std::vector<Controllers::Locomotives>& Locomotives() { return locomotives; }
  std::vector<Controllers::Coaches>& Coaches() { return coaches; }
  std::vector<LocomotiveDLCModel>& LocomotiveDLCModels() { return locomotiveDLCModels; }
  std::vector<CoachDLCModel>& CoachDLCModels() { return coachDLCModels; }

  // Acceleration, braking and inertia rates (km/h per second) set when the scene starts.
  static constexpr float kAccelerationRate = 2.0f;
  static constexpr float kBrakingDecelerationRate = 2.0f;
  static constexpr float kInertiaDecelerationRate = 5.0f;

  // The store's picks (GameStoreManager), when one is made and lies in the DLC model lists;
  // -1 otherwise (the stored custom-mode choice is used then).
  int StoreLocomotiveIndex() const;
  int StoreCoachIndex() const;

  // --- HUD handlers ---
  // Binds the start-up panel's pantograph button (trainControls.pantographButton).
  void PantographStart();
  // Binds the driving controls' pantograph button (togglePantographStateButton).
  void TogglePantographState();
  // The marker and rear tail lamps: on, then off, each press.
  void LocomotiveMarkerTailLightSwitch();
  // The flasher: the scene's start leaves it off; each press starts or stops its loop.
  void ToggleFlasherLight();
  // Forward lights the marker and rear tail lamps and turns the state to None; None puts them
  // out and turns it back to Forward; Reverse does nothing.
  void LocomotiveMarkerTailLightController(LocomotiveDirectionState state);

  void Awake() override;
  void Start() override;

 private:
  bool SpawnStoreLocomotive();
  bool BuildStoreRake();
  void BuildRake();
};

}  // namespace kestovarstudio::custommode::Management
