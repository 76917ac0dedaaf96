// GameOverTrigger: the volume at the end of a route. The trip is completed when the player's
// locomotive (the collider tagged "Loco") comes to a standstill inside it, even for one physics
// step, and failed when it leaves the volume without having stopped. One result per trip:
// `isStopped` latches it, so moving off after the stop, or a coach or another train leaving,
// changes nothing.
//
// Round trip (the stored CustomModeSelectionApi::RoundTripMode flag): a stop inside shows the
// "Please Wait" overlay instead of the reward, then restarts the train towards the start of the
// route (OnComplete) once the overlay has faded in; leaving without stopping still fails.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
namespace railroad {
class Locomotive;
}

class GameOverTrigger : public engine::Component {
 public:
  // --- Scene data ---
  float position = 0;     // 0..1 along the rails: where the round trip restarts the train
  int routeIndex = 0;     // route of the round trip
  engine::Ref<engine::Transform> trigger;  // the volume to move for the return trip
  engine::Vector3 triggerPosition;         // where it goes
  engine::Ref<engine::GameObject> returnSpeedTrigger;  // activated for the return trip
  std::vector<engine::Ref<engine::GameObject>> disableProps;  // deactivated for the return trip
  bool isStopped = false;  // a result has been shown

  static constexpr const char* kCompletedHeading = "Trip Completed";
  static constexpr const char* kCompletedText = "Conguratulations you have successfully completed the trip";
  static constexpr const char* kFailedHeading = "Trip Failed";
  static constexpr const char* kFailedText = "OOPS! trip hase been failed";

  // Reports the trip's result to the scene's GameOverManager.
  void Init(bool state);
  // The round-trip restart.
  void OnComplete();

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  // The player's locomotive: the scene's TrainManager's; absent in a scene without one.
  static railroad::Locomotive* PlayerLocomotive();
  engine::Routine RestartAfterOverlay();
  // Set by the restart: the jump back to the start takes the locomotive out of the volume,
  // which is no failed trip.
  bool leavingAfterRestart_ = false;
};
