// The shunting mission's pieces, on the custom-mode train (customModeModules):
//
//   ShuntingManager   the stop zone: the locomotive standing still inside (speed exactly 0)
//                     hides the controls and plays dialogue line `continueDilougeIndex`;
//                     leaving before the scene allows it (updateExitStatus) fails the mission.
//                     Its operations, called by the dialogue's lines: the re-placement behind a
//                     black fade (OnLoadingStart), the uncoupling (Decouple), the camera and
//                     reverser steps.
//   ShuntingTrigger   the buffer-stop zone: a standstill inside raises onTriggerStay and holds
//                     the train; leaving it fails the mission. SwapLocomotive hands the drive
//                     to the scene's shunter `Wds6`, TurnonEngine starts it as a reverser-driven
//                     train (-15..0 km/h).
//   ShuntCoupller     the coupling point: the shunter reaching it couples the rake to it behind
//                     a black fade, once.
//
// Every zone reacts to the player's locomotive only (the collider tagged "Loco"), and the drive
// has one result (MissionResult). The brakes are set, never toggled; the coupling waits for the
// train to stand at most kStandstillWaitSeconds, then stops it outright, so the black screen
// always lifts. Uncoupling by index drops the wagon and everything behind it, so the rake is
// uncoupled from its last wagon forwards, whatever the list's length.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class Collider;
class Slider;
class Transform;
}  // namespace engine
namespace railroad {
class Locomotive;
class SpeedMonitor;
class TrainControlsPanel;
}  // namespace railroad
class CameraSwithc;

class ShuntingManager : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::Button> deCouple;
  engine::Ref<engine::GameObject> control;
  engine::Ref<engine::Transform> stoper;
  engine::Ref<engine::CanvasGroup> LoadingPannel;
  engine::Ref<engine::Slider> revSlider;
  int continueDilougeIndex = 6;
  int routeIndex = 4;
  bool canExit = false;
  bool stoped = false;

  static constexpr float kFadeTime = 0.4f;
  static constexpr float kReplacePosition = 0.793f;

  void Decouple();
  void OnLoadingStart();
  void updateExitStatus(bool stat) { canExit = stat; }
  void changeCameraAngles();
  void hideSlider();

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

class ShuntingTrigger : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  bool isStopped = false;
  engine::SceneEvent<> onTriggerStay;
  engine::Ref<railroad::Locomotive> Wds6;  // the scene's shunter
  engine::Ref<railroad::TrainControlsPanel> demoUI_V3;
  engine::Ref<railroad::TrainControlsPanel> preSlider;
  engine::Ref<engine::Slider> revSlider;
  engine::Ref<engine::Transform> stopper;
  engine::Ref<railroad::SpeedMonitor> speedMonitor;  // not read
  engine::Ref<railroad::Locomotive> Locomotive;      // the train watched for standstill
  engine::Ref<::CameraSwithc> cameraSwithc;
  std::vector<int> cameraIndex{0, 1, 3, 4, 5, 6, 7};

  static constexpr float kShunterMaxSpeedKmh = 15;

  void SwapLocomotive();
  void TurnonEngine();

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

class ShuntCoupller : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::CanvasGroup> loading;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::GameObject> controls;
  bool check = false;

  static constexpr float kFadeTime = 0.4f;
  static constexpr float kStandstillWaitSeconds = 5;
  static constexpr int kCoupleRoute = 5;
  static constexpr float kCouplePosition = 0.786f;

  bool coupled() const { return coupled_; }

  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Routine Couple();
  bool coupled_ = false;
};

// Shared by the shunting pieces; the tests use it too.
namespace missions {
// Uncouples every wagon of `locomotive`, the last first.
void UncoupleAll(railroad::Locomotive* locomotive);
}  // namespace missions
