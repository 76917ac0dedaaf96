// Steps every full-screen format of the ad manager takes alike, with the format's own name passed in.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "sdk/ads/FullScreenAds.h"

namespace KestovarStudio::Ads {
class AdsManager;
}

namespace KestovarStudio::Ads::detail {

// Hands a step to the manager's own thread (the caller's Dispatch, which only it may reach).
using Post = std::function<void(std::function<void(AdsManager&)>)>;

// The paid, impression and click events only leave a line in the log, worded the same for each format.
template <class Ad, class Manager = AdsManager>
void AddEventLogs(Ad& ad, const std::string& name, const Post& post) {
  ad.OnAdPaid.Add([post, name](adnetwork::AdValue v) {
    post([v, name](Manager& m) { m.LogDebug(engine::Str(name, " Paid - Value: ", v.value, " ", v.currencyCode)); });
  });
  ad.OnAdImpressionRecorded.Add(
      [post, name] { post([name](Manager& m) { m.LogDebug(engine::Str(name, " impression recorded")); }); });
  ad.OnAdClicked.Add([post, name] { post([name](Manager& m) { m.LogDebug(engine::Str(name, " clicked")); }); });
}

}  // namespace KestovarStudio::Ads::detail
