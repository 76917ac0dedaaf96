// The automatic washing plant of the scene "AutoMaticWaterPlant":
//
//   WashingPlantSensor     the plant's entrance: the locomotive reaching it starts the brushes,
//                          the water and the sound, and shows the viewpoint button
//   WashingPlantTrigger    the washing bay: the locomotive standing still inside (speed exactly
//                          0) hides the driving controls, plays the washing-plant line 1 and
//                          caps the train at 4 km/h (locomotive and throttle); leaving the bay
//                          without that stop fails the mission and holds the train
//   MissionComplete        the far end: the locomotive entering it completes the mission
//
// approaching -> plant running -> stopped inside (capped, dialogue) -> leaving -> complete.
// Every volume reacts to the player's locomotive only (the collider tagged "Loco"), never to
// a coach left in it; the failure sets the emergency brakes (never toggles them), and the
// drive has one result (MissionResult): after a failure the completion shows nothing.
// The locomotive is TrainManager's; a scene without one only logs.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioSource;
class CanvasGroup;
class Collider;
class Slider;
}  // namespace engine
namespace railroad {
class Locomotive;
}
class WashingPlant;
class AutomaticWashingPlantCameraController;

class WashingPlantTrigger : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<::WashingPlant> WashingPlant;                // the plant's dialogue
  engine::Ref<engine::CanvasGroup> loadingScreen;          // a black screen, transparent
  std::vector<engine::Ref<engine::Animator>> brushes;      // bool "ToggleBrushes"
  std::vector<engine::Ref<engine::GameObject>> waterSprinkle;
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<engine::Ref<engine::GameObject>> Cameras;    // the drive's cameras
  engine::Ref<engine::GameObject> mainCamera;              // the plant's camera
  std::vector<engine::Ref<engine::GameObject>> hideControl;
  engine::Ref<engine::GameObject> controlUi;               // the driving controls
  engine::Ref<engine::Slider> locomotiveSlider;            // the throttle
  bool isStopped = false;

  static constexpr float kFadeTime = 0.5f;
  static constexpr float kCappedSpeedKmh = 4.0f;
  static constexpr const char* kFailedHeading = "Mission Failed";
  static constexpr const char* kFailedText = "Automatic Washing Plant Mission Failed";

  // Behind a black fade: the locomotive's audio listener, `hideControl` and the drive's cameras
  // off, the plant's camera on.
  void SetupWashingPlantScreen();
  // Starts the plant: brushes, water, sound (once; a second call changes nothing).
  void toggleWashingPlant();
  bool plantRunning() const { return running_; }

  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // The player's locomotive, or null in a scene without a train.
  static railroad::Locomotive* PlayerLocomotive();

 private:
  bool running_ = false;
};

class WashingPlantSensor : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<::WashingPlantTrigger> WashingPlantTrigger;
  engine::Ref<::AutomaticWashingPlantCameraController> AutomaticWashingPlantCameraController;  // not read
  engine::Ref<engine::GameObject> ChangeCameraAngleBtn;

  void OnTriggerEnter(engine::Collider* other) override;
};

class MissionComplete : public engine::Component {
 public:
  static constexpr const char* kHeading = "MISSION COMPLETE";
  static constexpr const char* kText = "Automatic Washing Plant Mission Completed";

  void OnTriggerEnter(engine::Collider* other) override;
};

// Kept for the scene data; it has no behaviour.
class DeCouplingManager : public engine::Component {};
