/*
 * Keeps the HUD labels in step with the route. Marker events arrive in UpdateUI, which stores the
 * current limit and the target point and writes the labels, while Update measures the distance to
 * that point and colours the limit label each frame. A mission event goes to ShowDetails, whose
 * flag stops the label updates but not the bookkeeping, so the limit and target are current when
 * the display resumes.
 */
#include "game/driving/controls/HUDUIManager.h"

#include <charconv>
#include <cmath>

#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/driving/controls/HUDTrainStatus.h"
#include "game/driving/train/TrainManager.h"
#include "game/flow/missions/MissionController.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

engine::Vector3 HUDUIManager::upcomingSpeedLimitDistance = kInitialTarget;

namespace {
engine::StaticReset staticReset("HUDUIManager", [] {
  HUDUIManager::upcomingSpeedLimitDistance = HUDUIManager::kInitialTarget;
});

// A decimal integer, or 0 when the text is not one.
int ParseLimit(const std::string& s) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number that fits an int: "60" gives 60, while "60 km", "" and an
  // overflowing value give 0.
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? v : 0;
}

void SetText(const Ref<Text>& label, const std::string& s) {
  if (label) label->text = s;
}

}  // namespace

void HUDUIManager::OnEnable() {
  valueChange_ = HUDTrainStatus::OnValueChange.Subscribe(
      [this](const std::string& station, const std::string& limit, HUDTrainStatus* upcoming, HUDTrainStatus* current) {
        UpdateUI(station, limit, upcoming, current);
      });
  dontShowDetails_ =
      MissionController::OnDontShowDetails.Subscribe([this](const std::string& res, bool state) { ShowDetails(res, state); });
}

void HUDUIManager::OnDisable() {
  // The handlers capture this, so they must not outlive the enabled component.
  valueChange_.Reset();
  dontShowDetails_.Reset();
}

void HUDUIManager::Start() {
  // The point set by the previous route's markers means nothing on this one.
  upcomingSpeedLimitDistance = kInitialTarget;
  hasTarget_ = false;
  if (TrainManager::Instance && TrainManager::Instance->Locomotive())
    locomotive = TrainManager::Instance->Locomotive()->CurrentLocomotive();
}

void HUDUIManager::UpdateUI(const std::string& stationName, const std::string& /*speedLimit*/,
                            HUDTrainStatus* upcomingStatus, HUDTrainStatus* currentHUDStatus) {
  // While frozen by a mission the labels keep what they show; the limits still follow.
  bool write = showDetails;
  // A marker without a station name leaves the target point alone, so the distance keeps measuring
  // to the earlier one.
  if (!stationName.empty() && upcomingStatus) {
    if (write) {
      SetText(upcomingStationName, "<size=32>Next Station</size> \n <size=36>" + stationName + "</size>");
      SetText(upcomingSpeedLimit, upcomingStatus->SpeedLimit);
    }
    Init(upcomingStatus->transform()->position());
  }
  if (currentHUDStatus) {
    stopCalculatingUpcomingDistance = currentHUDStatus->stopCalculatingDistance;
    currentSpeedLimit = ParseLimit(currentHUDStatus->SpeedLimit);
    hasCurrentLimit_ = true;
    if (write) SetText(currentSpeedLimitTxt, currentHUDStatus->SpeedLimit);
  }
  // Covers plain limit boards too, which skip the station block above.
  if (upcomingStatus && write) SetText(upcomingSpeedLimit, upcomingStatus->SpeedLimit);
  isWarningShown = false;
}

// The text is written for either state. When state is true, Update replaces the distance on its
// next run, while the station and limit texts stay until a marker fires.
void HUDUIManager::ShowDetails(const std::string& res, bool state) {
  SetText(upcomingStationName, res);
  SetText(upcomingSpeedLimit, res);
  SetText(remainingDistance, res);
  SetText(currentSpeedLimitTxt, res);
  showDetails = state;
}

void HUDUIManager::Init(Vector3 upcomingSpeedPosition) {
  upcomingSpeedLimitDistance = upcomingSpeedPosition;
  hasTarget_ = true;
}

void HUDUIManager::Update() {
  // Returning here also freezes the colour of the current-limit label.
  if (!showDetails) return;
  if (stopCalculatingUpcomingDistance || !locomotive || !hasTarget_) {
    SetText(remainingDistance, "");
  } else {
    float d = Vector3::Distance(locomotive->transform()->position(), upcomingSpeedLimitDistance);
    // Rounded to whole metres: 412.6 reads as 413.
    SetText(remainingDistance, std::to_string(static_cast<long long>(std::lround(d))) + "<size=28> meters</size>");
  }
  CheckSpeedLimit();
}

void HUDUIManager::CheckSpeedLimit() {
  if (!locomotive || !currentSpeedLimitTxt) return;
  // The kit's speed is negative while reversing; a limit holds in both directions.
  bool over = hasCurrentLimit_ && std::fabs(locomotive->speed) > static_cast<float>(currentSpeedLimit);
  // With a limit of 60, a speed of -61 is over, but exactly 60 is not.
  currentSpeedLimitTxt->color = over ? warningColor : normalColor;
  if (over) isWarningShown = true;
}
