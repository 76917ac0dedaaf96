// Full-screen ads: rewarded, interstitial and app-open. Each is loaded by ad unit id; the load's
// completion gets the ad or a load error (the interstitial's "no ad and no error" answer gives
// neither) on the report thread. A loaded ad is shown once: Show puts its screen over
// everything at the end of the frame (see the README for its objects and countdown); its events arrive
// on the report thread. Every method is safe from any thread and from inside the ad's own
// handlers; after Destroy the ad reports nothing more and leaves the screen.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdProfile.h"
#include "sdk/ads/AdTypes.h"

namespace adnetwork {

namespace detail {
class Core;
struct FullScreenAccess;
}  // namespace detail

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  // Loaded, not shown yet, not destroyed, and the unit's profile lets it show.
  bool CanShowAd() const;
  // No more reports; leaves the screen if it is on it.
  void Destroy();
  bool IsDestroyed() const;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }
  ResponseInfo GetResponseInfo() const { return responseInfo_; }

  // --- Events (report thread) ---
  AdEvent<AdValue> OnAdPaid;                    // with the impression
  AdEvent<> OnAdImpressionRecorded;             // when the ad's screen opens
  AdEvent<> OnAdClicked;                        // its content pressed
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;        // closed by its button or after its time
  AdEvent<AdError> OnAdFullScreenContentFailed; // Show could not show it

 protected:
  FullScreenAd(std::shared_ptr<detail::Core> core, AdFormat format, std::string adUnitId, UnitSettings settings,
               ResponseInfo info);
  void ShowInternal(std::function<void(Reward)> onUserEarnedReward);
  const UnitSettings& settings() const { return settings_; }

 private:
  friend class detail::Core;
  friend struct detail::FullScreenAccess;
  std::shared_ptr<detail::Core> core_;
  AdFormat format_;
  std::string adUnitId_;
  UnitSettings settings_;  // the profile's settings when it loaded
  ResponseInfo responseInfo_;
  mutable std::mutex mu_;
  bool destroyed_ = false;
  bool used_ = false;  // Show was called once
  std::function<void(Reward)> onReward_;
};

class RewardedAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;
  // Exactly one of `ad` and `error` is set.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback completion);
  // `onUserEarnedReward` runs on the report thread when the countdown ends, if the unit rewards.
  void Show(std::function<void(Reward)> onUserEarnedReward);
  Reward GetRewardItem() const;

  RewardedAd(std::shared_ptr<detail::Core> core, std::string adUnitId, UnitSettings settings, ResponseInfo info)
      : FullScreenAd(std::move(core), AdFormat::Rewarded, std::move(adUnitId), std::move(settings), std::move(info)) {}
};

class InterstitialAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;
  // Usually one of `ad` and `error` is set; a unit with "emptyAnswer" gives neither.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback completion);
  void Show();

  InterstitialAd(std::shared_ptr<detail::Core> core, std::string adUnitId, UnitSettings settings, ResponseInfo info)
      : FullScreenAd(std::move(core), AdFormat::Interstitial, std::move(adUnitId), std::move(settings),
                     std::move(info)) {}
};

class AppOpenAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback completion);
  void Show();

  AppOpenAd(std::shared_ptr<detail::Core> core, std::string adUnitId, UnitSettings settings, ResponseInfo info)
      : FullScreenAd(std::move(core), AdFormat::AppOpen, std::move(adUnitId), std::move(settings), std::move(info)) {}
};

}  // namespace adnetwork
