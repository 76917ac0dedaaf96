/*
 * Loads full-screen ads and guards the single showing each one allows. The public Load functions
 * share LoadFullScreen, which decides the outcome at once, builds the ad if it filled, and
 * schedules the completion after the unit's delay. The Show functions share ShowInternal, which
 * either reports a failure through the core's schedule or hands the ad to the core to be shown.
 * The flags and the reward callback are guarded by mu_, which is released before the core is
 * called.
 */
#include "sdk/ads/FullScreenAds.h"

#include "engine/core/Debug.h"
#include "sdk/ads/detail/Core.h"
#include "sdk/ads/detail/Responses.h"

namespace adnetwork {

FullScreenAd::FullScreenAd(std::shared_ptr<detail::Core> core, AdFormat format, std::string adUnitId,
                           UnitSettings settings, ResponseInfo info)
    : core_(std::move(core)),
      format_(format),
      adUnitId_(std::move(adUnitId)),
      settings_(std::move(settings)),
      responseInfo_(std::move(info)) {}

bool FullScreenAd::CanShowAd() const {
  std::lock_guard<std::mutex> lock(mu_);
  // A configured showError is not considered here, so an ad can answer true and still fail in
  // Show.
  return !destroyed_ && !used_ && settings_.canShowAd;
}

void FullScreenAd::Destroy() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    destroyed_ = true;
    onReward_ = nullptr;
  }
  // Nothing is reported any more; letting go of the handlers also frees what they hold (often
  // the ad itself).
  OnAdPaid.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdFullScreenContentOpened.Clear();
  OnAdFullScreenContentClosed.Clear();
  OnAdFullScreenContentFailed.Clear();
}

bool FullScreenAd::IsDestroyed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return destroyed_;
}

void FullScreenAd::ShowInternal(std::function<void(Reward)> onUserEarnedReward) {
  std::optional<AdError> failure;
  {
    std::lock_guard<std::mutex> lock(mu_);
    std::string domain(kErrorDomain);
    // The first matching reason wins: a destroyed ad that was also used counts as destroyed, and
    // the profile's own error comes last.
    if (destroyed_) failure = AdError{kShowErrorNotReady, "The ad has been destroyed.", domain};
    else if (used_) failure = AdError{kShowErrorAdReused, "The ad has already been shown.", domain};
    else if (!settings_.canShowAd) failure = AdError{kShowErrorNotReady, "The ad is not ready to be shown.", domain};
    else if (settings_.showError) failure = *settings_.showError;
    // A failed Show uses the ad up too. With canShowAd false the first call fails with code 2 and
    // the second with code 1.
    used_ = true;
    // Stored only when the show goes ahead, so a refused call cannot replace the callback of an
    // earlier accepted one.
    if (!failure) onReward_ = std::move(onUserEarnedReward);
  }
  if (!core_) return;
  // Throws if no shared_ptr owns the ad; LoadFullScreen meets this by using make_shared.
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  if (failure) {
    // A destroyed ad reports nothing, not even its failure.
    core_->Schedule(0, [self, e = *failure] {
      if (!self->IsDestroyed()) self->OnAdFullScreenContentFailed.Invoke(e);
    });
    return;
  }
  core_->RequestShow(self);
}

namespace {

// Loads of every full-screen format: the unit's profile decides the answer, which comes on the
// report thread after the unit's delay.
template <class T>
void LoadFullScreen(AdFormat format, const std::string& adUnitId,
                    std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> completion) {
  std::shared_ptr<detail::Core> core = detail::CurrentCore();
  if (!core) {
    engine::Debug::LogError(engine::Str("[AdNetwork] ", ToString(format), " load of \"", adUnitId,
                                        "\" without a running engine: it will never answer"));
    return;
  }
  core->RecordLoad(format, adUnitId);
  UnitSettings unit = core->Unit(adUnitId);
  detail::LoadOutcome outcome = detail::DecideLoad(*core, adUnitId, unit);
  std::shared_ptr<T> ad;
  // The ad takes its own copy of the settings now, so a profile installed during the delay does
  // not change it. An answer with neither fill nor error leaves both ad and error empty.
  if (outcome.filled) ad = std::make_shared<T>(core, adUnitId, unit, outcome.info);
  std::optional<LoadAdError> error = outcome.error;
  // The scheduled call shares ownership of the ad, so a completion that wants to show it later
  // must keep its own pointer. An empty completion is allowed and simply skipped.
  core->Schedule(unit.loadDelaySeconds, [ad, error, completion] {
    if (completion) completion(ad, error);
  });
}

}  // namespace

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback completion) {
  LoadFullScreen<RewardedAd>(AdFormat::Rewarded, adUnitId, std::move(completion));
}
void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) { ShowInternal(std::move(onUserEarnedReward)); }
Reward RewardedAd::GetRewardItem() const {
  // Available before the ad is shown, and says nothing about whether the reward was earned.
  return Reward{settings().rewardType, settings().rewardAmount};
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback completion) {
  LoadFullScreen<InterstitialAd>(AdFormat::Interstitial, adUnitId, std::move(completion));
}
// This format has no reward, so an empty callback is stored.
void InterstitialAd::Show() { ShowInternal(nullptr); }

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback completion) {
  LoadFullScreen<AppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(completion));
}
void AppOpenAd::Show() { ShowInternal(nullptr); }

}  // namespace adnetwork
