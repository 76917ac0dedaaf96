// The driving screen of a route scene, built as scene data (call it inside a scene builder):
//
//   "Canvas"                      screen canvas with its raycaster
//     "HUD"                       the HUD strip (HUDUIManager): NextStation, NextLimit,
//                                 Distance, CurrentLimit
//     "Controls"                  the driving controls, hidden until the train is ready:
//       "PantographButton", "Flasher", "MarkerLight", "HideControls" (buttons),
//       "Throttle" (slider 0..150, target speed), "SpeedBacking" (the dark panel that keeps
//       the speed readable over bright scenery), "Speed" (the speed label),
//       "Opacity" (slider 0..1, the controls' opacity)
//     "StartUp"                   the start-up pantograph panel, hidden until the train is
//                                 ready: "PantographButton"
//     "Alert"                     the sliding HUD alert (HUDAlert), hidden
//   "EventSystem"                 feeds presses and touches to the canvas
//   "DrivingControls"             TrainUiController and the kit's throttle panel
//
// The object paths are those that input scripts press (assets/scripts/README.md).
#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class GameObject;
class Light;
class Material;
}  // namespace engine
class TrainUiController;
class HUDUIManager;
class HUDAlert;

namespace game::driving {

struct DrivingScreenSetup {
  // The locomotives' emissive lamp materials (shared assets of the vehicle templates); lamps
  // without one are skipped.
  std::shared_ptr<engine::Material> flasher;
  std::shared_ptr<engine::Material> marker;
  std::shared_ptr<engine::Material> reartailLight;
  // The scene's sun, whose shadows follow the "Shadow" setting (may be empty).
  engine::Ref<engine::Light> sun;
  // The sound of a pantograph touching the wire; a built-in clunk when empty.
  std::shared_ptr<engine::AudioClip> pantographConnectSFX;
};

struct DrivingScreen {
  engine::GameObject* canvas = nullptr;
  TrainUiController* controller = nullptr;
  HUDUIManager* hud = nullptr;
  HUDAlert* alert = nullptr;
};

DrivingScreen BuildDrivingScreen(const DrivingScreenSetup& setup);

// Names of the locomotives' shared lamp materials in a route scene's material set.
inline constexpr const char* kFlasherLampMaterial = "Lamps/Flasher";
inline constexpr const char* kMarkerLampMaterial = "Lamps/Marker";
inline constexpr const char* kRearTailLampMaterial = "Lamps/RearTailLight";

// Gives a locomotive template its lamps: "Flasher" (cab roof), "MarkerLights" (front) and
// "TailLights" (rear) renderers drawn with the shared lamp materials the controls switch.
void AddLocomotiveLamps(engine::GameObject* locomotive, float length, std::shared_ptr<engine::Material> flasher,
                        std::shared_ptr<engine::Material> marker, std::shared_ptr<engine::Material> rearTail);

// Gives an end-of-train vehicle template its blinking tail lamp: a "TailLamp" child drawn with
// `lampMaterial` and an EOGLight switching that material's emission every 0.5 s.
void AddEndOfTrainLamp(engine::GameObject* vehicle, std::shared_ptr<engine::Material> lampMaterial);

// The short metallic clunk played when a pantograph touches the wire.
std::shared_ptr<engine::AudioClip> PantographConnectClip();

}  // namespace game::driving
