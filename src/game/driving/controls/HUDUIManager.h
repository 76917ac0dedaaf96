// HUDUIManager: the HUD strip of the driving screen: the next station, the current and next
// speed limits and the distance to the next limit board. Speed-limit markers along the route
// (HUDTrainStatus) feed it as the locomotive passes them; a mission start blanks and freezes it
// (MissionController::OnDontShowDetails).
//
// Each frame, while showing details, the distance label reads the straight-line distance from
// the locomotive to the target point, "<n><size=28> meters</size>", and the current-limit label
// turns to warningColor while the train runs faster than the current limit.
//
// Two choices differ from a naive reading of the target point as a static that carries over:
// the target is forgotten when a scene's HUD starts (so a new drive never measures to a point of
// the previous route), and no distance is shown until a marker with a station name sets it.
// Before the first marker no limit is known, so no warning is shown either.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
namespace railroad {
class Locomotive;
}
class HUDTrainStatus;

class HUDUIManager : public engine::Component {
 public:
  // Scene data.
  engine::Ref<engine::Text> upcomingStationName;
  engine::Ref<engine::Text> upcomingSpeedLimit;
  engine::Ref<engine::Text> remainingDistance;
  engine::Ref<engine::Text> currentSpeedLimitTxt;
  engine::Color normalColor = engine::Color::white();
  engine::Color warningColor = engine::Color::red();

  // The point the distance is measured to.
  static inline const engine::Vector3 kInitialTarget{563.38f, -1.6f, -13.65f};
  static engine::Vector3 upcomingSpeedLimitDistance;
  bool stopCalculatingUpcomingDistance = false;
  int currentSpeedLimit = 0;
  bool isWarningShown = false;  // set, never read
  engine::Ref<railroad::Locomotive> locomotive;
  bool showDetails = true;

  // The OnValueChange handler. `speedLimit` is not used: the markers carry their own.
  void UpdateUI(const std::string& stationName, const std::string& speedLimit, HUDTrainStatus* upcomingStatus,
                HUDTrainStatus* currentHUDStatus);
  // The OnDontShowDetails handler: writes `res` into all four labels; `state` false freezes.
  void ShowDetails(const std::string& res, bool state);
  // Colours the current-limit label by the locomotive's speed against the current limit.
  void CheckSpeedLimit();
  // Sets the target point.
  void Init(engine::Vector3 upcomingSpeedPosition);

  // Whether a target point has been set in this scene.
  bool hasTarget() const { return hasTarget_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Subscription valueChange_;
  engine::Subscription dontShowDetails_;
  bool hasTarget_ = false;
  bool hasCurrentLimit_ = false;
};
