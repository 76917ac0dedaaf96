/*
 * Carries a banner from load request to destruction, with its changing state guarded by mu_ and
 * its timing left to the core. LoadAd numbers the request, has its outcome decided at once and
 * schedules the delivery, which stores a filled ad before raising the event. Show and Hide only
 * set a flag, independent of loading, so a view can be hidden before its ad arrives. Handlers are
 * invoked and cleared with mu_ released, because it is not recursive and a handler may call the
 * view again.
 */
#include "sdk/ads/BannerView.h"

#include "engine/core/Debug.h"
#include "sdk/ads/detail/Core.h"
#include "sdk/ads/detail/Responses.h"

namespace adnetwork {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : core_(detail::CurrentCore()), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
  if (core_) number_ = core_->NextBannerNumber();
}

void BannerView::LoadAd(const AdRequest&) {
  if (!core_) {
    engine::Debug::LogError(engine::Str("[AdNetwork] Banner load of \"", adUnitId_,
                                        "\" without a running engine: it will never answer"));
    return;
  }
  // Gives null instead of throwing when no shared_ptr owns the view, so that mistake ends in a log
  // line.
  std::shared_ptr<BannerView> self = weak_from_this().lock();
  if (!self) {
    engine::Debug::LogError(engine::Str("[AdNetwork] Banner \"", adUnitId_,
                                        "\" was not made with std::make_shared: it cannot load"));
    return;
  }
  core_->RecordLoad(AdFormat::Banner, adUnitId_);
  UnitSettings unit = core_->Unit(adUnitId_);
  bool registerNow = false;
  long long generation = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (destroyed_) return;
    // Tested and set under one lock, so two threads making the first load together cannot both add
    // the view.
    registerNow = !registered_;
    registered_ = true;
    // Each load that gets here supersedes those before it, even if it then stays silent. With
    // loads 1 and 2 pending, delivery 1 finds generation_ at 2 and drops out.
    generation = ++generation_;
  }
  if (registerNow) core_->AddBanner(self);
  detail::LoadOutcome outcome = detail::DecideLoad(*core_, adUnitId_, unit);
  // A banner's empty answer is a load that never ends (a network that stays silent).
  if (!outcome.filled && !outcome.error) return;
  // A pending load does not keep the view alive: if its last owner lets go during the delay, the
  // answer is dropped.
  std::weak_ptr<BannerView> weak = self;
  core_->Schedule(unit.loadDelaySeconds, [weak, generation, outcome, unit] {
    std::shared_ptr<BannerView> view = weak.lock();
    if (!view) return;
    {
      std::lock_guard<std::mutex> lock(view->mu_);
      // A later LoadAd replaced this one, or the view is gone.
      if (view->destroyed_ || view->generation_ != generation) return;
      // The view keeps the ad it has until a new one fills.
      if (outcome.filled) {
        // These fields change together and only on a fill, so after a failed reload they still
        // describe the ad the view kept.
        view->loaded_ = true;
        view->impressionDue_ = true;
        view->responseInfo_ = outcome.info;
        view->paidValueMicros_ = unit.paidValueMicros;
        view->currencyCode_ = unit.currencyCode;
      }
    }
    if (outcome.filled) view->OnAdLoaded.Invoke();
    else view->OnAdLoadFailed.Invoke(*outcome.error);
  });
}

void BannerView::Show() {
  std::lock_guard<std::mutex> lock(mu_);
  visible_ = true;
}

void BannerView::Hide() {
  std::lock_guard<std::mutex> lock(mu_);
  visible_ = false;
}

void BannerView::Destroy() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Set before the handlers are cleared, so a delivery that takes the lock later stops at its
    // own check.
    destroyed_ = true;
    visible_ = false;
  }
  // As for full-screen ads: no more reports, and the handlers' captures are let go.
  OnAdLoaded.Clear();
  OnAdLoadFailed.Clear();
  OnAdPaid.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdFullScreenContentOpened.Clear();
  OnAdFullScreenContentClosed.Clear();
}

bool BannerView::IsLoaded() const {
  std::lock_guard<std::mutex> lock(mu_);
  return loaded_ && !destroyed_;
}

bool BannerView::IsVisible() const {
  std::lock_guard<std::mutex> lock(mu_);
  return visible_;
}

bool BannerView::IsDestroyed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return destroyed_;
}

// Follows the present screen at each call: 320 dp is 960 pixels at density 3.
float BannerView::GetWidthInPixels() const { return static_cast<float>(size_.width()) * AdSize::Density(); }
float BannerView::GetHeightInPixels() const { return static_cast<float>(size_.height()) * AdSize::Density(); }

ResponseInfo BannerView::GetResponseInfo() const {
  std::lock_guard<std::mutex> lock(mu_);
  return responseInfo_;
}

std::string BannerView::objectPath() const { return engine::Str("AdCanvas/Banners/Banner", number_); }

}  // namespace adnetwork
