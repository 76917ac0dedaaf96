/*
 * Turns a unit's settings into the outcome of one load, where an empty ad unit id outranks a
 * configured error and that outranks a missing fill.
 */
#include "sdk/ads/detail/Responses.h"

#include <cmath>

#include "sdk/ads/detail/Core.h"

namespace adnetwork::detail {

LoadOutcome DecideLoad(Core& core, const std::string& adUnitId, const UnitSettings& unit) {
  LoadOutcome out;
  std::optional<AdError> failure;
  std::string domain(kErrorDomain);
  if (adUnitId.empty()) failure = AdError{kErrorInvalidRequest, "Invalid request: the ad unit id is empty.", domain};
  else if (unit.loadError) failure = *unit.loadError;
  else if (!unit.fill) failure = AdError{kErrorNoFill, "No fill.", domain};

  out.info.responseId = core.NextResponseId();
  if (unit.adapters) {
    for (const AdapterSetting& a : *unit.adapters)
      out.info.adapterResponses.push_back({a.name, a.latencyMillis, a.error});
  } else {
    // Without configured adapters one entry is made up from the load itself: a delay of 1.5
    // seconds gives a latency of 1500.
    out.info.adapterResponses.push_back(
        {"StandInAdapter", static_cast<std::int64_t>(std::llround(unit.loadDelaySeconds * 1000)), failure});
  }

  // An empty answer applies only when nothing failed; a failure is still reported as an error.
  if (unit.emptyAnswer && !failure) return out;
  if (failure) {
    LoadAdError e;
    static_cast<AdError&>(e) = *failure;
    e.responseInfo = out.info;
    out.error = std::move(e);
    return out;
  }
  out.filled = true;
  // The first adapter without an error counts as the one that loaded.
  for (const AdapterResponseInfo& a : out.info.adapterResponses)
    if (!a.adError) {
      out.info.loadedAdapterResponse = a;
      break;
    }
  return out;
}

}  // namespace adnetwork::detail
