// How a load answers, decided from the unit's profile when the load is asked for.
#pragma once

#include <optional>
#include <string>

#include "sdk/ads/AdProfile.h"
#include "sdk/ads/AdTypes.h"

namespace adnetwork::detail {

class Core;

struct LoadOutcome {
  bool filled = false;                // an ad is loaded
  std::optional<LoadAdError> error;   // neither set: the "empty answer"
  ResponseInfo info;                  // of the ad, or inside the error
};

LoadOutcome DecideLoad(Core& core, const std::string& adUnitId, const UnitSettings& unit);

}  // namespace adnetwork::detail
