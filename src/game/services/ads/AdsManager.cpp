/*
 * Runs the ad manager's start-up, its shared helpers and the whole rewarded-ad cycle.
 * InitializeAdmobSkd must have been answered before a rewarded load is accepted; a load then tries
 * the High, Mid and Normal tiers in turn until one delivers. SDK callbacks do their work through
 * Dispatch, which queues it for an update and drops it if the manager has died. Showing an ad
 * parks the caller's callback and marks the ad in screenAd_; the close or failure handler clears
 * both, answers the caller and starts the next load.
 */
#include "game/services/ads/AdsManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "game/services/ads/AdsManagerDetail.h"
#include "game/services/ads/AdsManagerText.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAds.h"
#include "sdk/ads/MainThreadDispatcher.h"

namespace KestovarStudio::Ads {

using engine::Str;
using namespace adnetwork;

engine::Ref<AdsManager> AdsManager::Instance;
engine::Event<> AdsManager::OnRewardedAdLoadComplete;
engine::Event<> AdsManager::OnRewardedAdLoadFailed;
engine::Event<> AdsManager::OnInterstitialAdLoadComplete;
engine::Event<> AdsManager::OnInterstitialAdLoadFailed;
engine::Event<> AdsManager::OnAppOpenAdLoadComplete;
engine::Event<> AdsManager::OnAppOpenAdLoadFailed;
engine::Event<> AdsManager::OnAdmobSdkInit;

namespace {
// The events are static and outlive the manager object, so their subscribers have to be cleared
// separately from the instance.
engine::StaticReset reset("AdsManager", [] {
  AdsManager::Instance.reset();
  AdsManager::OnRewardedAdLoadComplete.Clear();
  AdsManager::OnRewardedAdLoadFailed.Clear();
  AdsManager::OnInterstitialAdLoadComplete.Clear();
  AdsManager::OnInterstitialAdLoadFailed.Clear();
  AdsManager::OnAppOpenAdLoadComplete.Clear();
  AdsManager::OnAppOpenAdLoadFailed.Clear();
  AdsManager::OnAdmobSdkInit.Clear();
});
}  // namespace

// ------------------------------------------------------------------------------------ start-up

void AdsManager::Awake() {
  if (!Instance) {
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    LogDebug("Instance created and kept across scenes");
  } else if (Instance.get() != this) {
    LogDebug("Duplicate instance destroyed");
    engine::Destroy(gameObject());
  }
}

void AdsManager::OnDestroy() {
  // A duplicate removed by Awake stops here, so it neither clears the reference to the real
  // manager nor touches any ads.
  if (Instance.get() != this) return;
  Instance.reset();
  // The manager owns what it holds: nothing it made stays on screen or keeps reporting.
  for (auto* ad : {static_cast<FullScreenAd*>(rewardedAd.get()), static_cast<FullScreenAd*>(interstitialAd.get()),
                   static_cast<FullScreenAd*>(appOpenAd.get()), static_cast<FullScreenAd*>(appOpenResumeAd.get()),
                   screenAd_.get()})
    if (ad) ad->Destroy();
  for (auto* view : {bannerView.get(), mRectBanner.get(), addaptiveBanner.get()})
    if (view) view->Destroy();
}

void AdsManager::InitializeAdmobSkd() {
  // A second request before the first answers would raise OnAdmobSdkInit twice.
  if (initializeRequested_) {
    LogWarning("AdMob SDK initialization already requested, skipping");
    return;
  }
  // Set before the SDK call, so a second request is refused while the first is still waiting for
  // its answer.
  initializeRequested_ = true;
  LogDebug("Initializing AdMob SDK...");
  engine::Ref<AdsManager> self = this;
  AdNetwork::Initialize([self](const InitializationStatus& status) {
    Dispatch(self, [status](AdsManager& m) {
      // Set ahead of the event queued below, so a subscriber to OnAdmobSdkInit can start loading
      // straight away.
      m.isInitialize_ = true;
      m.LogSuccess("AdMob SDK initialized successfully");
      for (const auto& [name, adapter] : status.adapterStatusMap)
        m.LogDebug(Str("Adapter: ", name, " | Status: ", adnetwork::ToString(adapter.state),
                       " | Description: ", adapter.description));
      MainThreadDispatcher::ExecuteInUpdate([] {
        if (OnAdmobSdkInit.HasSubscribers()) OnAdmobSdkInit.Invoke();
      });
    });
  });
}

// The reference is resolved when the queued step runs, not when it is queued. A manager destroyed
// in between makes the step do nothing, callbacks inside it included.
void AdsManager::Dispatch(const engine::Ref<AdsManager>& self, std::function<void(AdsManager&)> fn) {
  MainThreadDispatcher::ExecuteInUpdate([self, fn = std::move(fn)] {
    if (AdsManager* m = self.get()) fn(*m);
  });
}

void AdsManager::Dispatch(std::function<void(AdsManager&)> fn) { Dispatch(engine::Ref<AdsManager>(this), std::move(fn)); }

// One marker serves all full-screen formats: while it is set, a second ad is refused whatever its
// format. Whoever sets it on a show must clear it at the end of that show, or later shows stay
// blocked.
bool AdsManager::FullScreenAdOpen(std::string_view format) const {
  if (!screenAd_) return false;
  LogWarning(Str("Another full screen ad is on screen, not showing ", format));
  return true;
}

// ------------------------------------------------------------------------------------ tiers

AdsManager::AdTier AdsManager::GetNextTier(AdTier currentTier) {
  // Normal maps to itself, so this function gives no end signal. A caller walking the tiers must
  // stop at Normal on its own, as LoadRewardAdAt does.
  switch (currentTier) {
    case AdTier::High: return AdTier::Mid;
    case AdTier::Mid: return AdTier::Normal;
    default: return AdTier::Normal;
  }
}

namespace {
const std::string& ByTier(AdsManager::AdTier tier, const std::string& plain, const std::string& mid,
                          const std::string& high) {
  // Returns one of the strings passed in by reference, so the arguments must outlive the result;
  // the getters below pass the manager's own fields.
  switch (tier) {
    case AdsManager::AdTier::High: return high;
    case AdsManager::AdTier::Mid: return mid;
    default: return plain;
  }
}
}  // namespace

const std::string& AdsManager::GetRewardedAdId(AdTier tier) const {
  return ByTier(tier, rewardedAdId, rewardedAdMidId, rewardedAdHighId);
}
const std::string& AdsManager::GetInterstitialAdId(AdTier tier) const {
  return ByTier(tier, interstitialAdId, interstitialAdMidId, interstitialAdHighId);
}
const std::string& AdsManager::GetAppOpenAdId(AdTier tier) const {
  return ByTier(tier, appOpenAdId, appOpenAdMidId, appOpenAdHighId);
}
const std::string& AdsManager::GetBannerAdId(AdTier tier) const {
  return ByTier(tier, bannerAdId, bannerAdMidId, bannerAdHighId);
}
const std::string& AdsManager::GetMediumRectangleBannerAdId(AdTier tier) const {
  return ByTier(tier, MediumRectanglebannerAdId, MediumRectanglebannerAdMidId, MediumRectanglebannerAdHighId);
}
const std::string& AdsManager::GetAdaptiveBannerAdId(AdTier tier) const {
  return ByTier(tier, AddaptivebannerAdId, AddaptivebannerAdMidId, AddaptivebannerAdHighId);
}

std::string_view AdsManager::ToString(AdTier tier) {
  switch (tier) {
    case AdTier::High: return "High";
    case AdTier::Mid: return "Mid";
    case AdTier::Normal: return "Normal";
  }
  // Reached only by a value outside the enum; every named tier returns above.
  return "Normal";
}

// ------------------------------------------------------------------------------------ logging

void AdsManager::LogDebug(std::string_view message) const {
  if (enableDetailedLogs) engine::Debug::Log(Str(LOG_PREFIX, " ", message));
}
void AdsManager::LogSuccess(std::string_view message) const {
  if (enableDetailedLogs) engine::Debug::Log(Str("<color=green>", LOG_PREFIX, " ✓ ", message, "</color>"));
}
void AdsManager::LogWarning(std::string_view message) const {
  if (enableDetailedLogs) engine::Debug::LogWarning(Str(LOG_PREFIX, " ⚠ ", message));
}
void AdsManager::LogError(std::string_view message) const {
  if (enableDetailedLogs) engine::Debug::LogError(Str(LOG_PREFIX, " ✗ ", message));
}

std::string AdsManager::AdapterTimingsText(const ResponseInfo* responseInfo) {
  // No response information gives an empty text.
  if (!responseInfo) return {};
  std::string out = "<color=#00BFFF><b>---- Mediation & waterfall timings ----</b></color>\n";
  for (const auto& adapter : responseInfo->adapterResponses) {
    const long long ms = adapter.latencyMillis;
    // The bounds are exclusive: 999 ms is green, 1000 and 2999 ms are gold, 3000 ms is red.
    const char* latencyColour = ms < 1000 ? "#00FF00" : ms < 3000 ? "#FFD700" : "#FF4444";
    // An adapter entry without an error is counted as a success, both in the text and in its
    // colour.
    std::string result = adapter.adError
                             ? Str("FAILED (", adapter.adError->code, ": ", adapter.adError->message, ")")
                             : std::string("SUCCESS");
    out += Str("<color=#FFFFFF><b>", adapter.adapterClassName, "</b></color> | ", "<color=", latencyColour, ">", ms,
               " ms</color> | ", "<color=", adapter.adError ? "#FF4444" : "#00FF00", ">", result, "</color>\n");
  }
  if (const auto& winner = responseInfo->loadedAdapterResponse)
    out += Str("<color=#FFA500><b>🏆 WINNER -> ", winner->adapterClassName, " ", "(", winner->latencyMillis,
               " ms)</b></color>\n");
  else
    out += "<color=#FF4444><b>❌ No adapter won this load (all failed)</b></color>\n";
  return out;
}

void AdsManager::LogAdapterTimings(const ResponseInfo* responseInfo) const {
  // Goes straight to the engine log, so enableDetailedLogs does not silence the timings as it does
  // the four log helpers.
  if (responseInfo) engine::Debug::Log(AdapterTimingsText(responseInfo));
}

// ------------------------------------------------------------------------------------ rewarded

void AdsManager::LoadRewardAd(Callback OnSuccess, Callback OnFailed) {
  LoadRewardAdAt(AdTier::High, std::move(OnSuccess), std::move(OnFailed), false);
}

// Makes one attempt at one tier. `chained` marks a follow-up of the same load after a failed tier:
// it passes the duplicate check, because isRewardedAdLoading is still set from the previous
// attempt, and must release that flag when it leaves early.
void AdsManager::LoadRewardAdAt(AdTier tier, Callback OnSuccess, Callback OnFailed, bool chained) {
  LogDebug(Str("=== LoadRewardAd Called === Tier: ", ToString(tier)));
  // The grant is cleared when a load is really issued (below), not here: a load request made
  // while a rewarded ad is on screen must not take away a reward the player has earned.
  if (!isInitialize_) {
    LogError("Reward Ad Failed to load - SDK not initialized");
    if (chained) isRewardedAdLoading = false;
    // This refusal is answered inside the call, whereas a failed network load is answered from a
    // later queued step. Callers must be ready for OnFailed before the function returns.
    engine::Invoke(OnFailed);
    OnRewardedAdLoadFailed.Invoke();
    return;
  }
  if (isRewardedAdLoaded) {
    LogWarning("Reward Ad already loaded, skipping load request");
    if (chained) isRewardedAdLoading = false;
    // Runs at once and raises no load event, since nothing new was loaded.
    engine::Invoke(OnSuccess);
    return;
  }
  if (isRewardedAdLoading && !chained) {
    LogWarning("Reward Ad is currently loading, skipping duplicate request");
    // Neither callback is kept or called here; a caller that needs the running load's outcome has
    // to listen to the static load events.
    return;
  }
  if (rewardedAd) {
    LogDebug("Destroying existing Reward Ad");
    // Reached with the loaded flag down, so what is still held is a used or expired ad. It is
    // destroyed before its replacement is requested.
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  isRewardedAdLoaded = false;
  isRewardedAdLoading = true;
  rewardGrantStatus = false;
  const std::string& id = GetRewardedAdId(tier);
  LogDebug(Str("Starting Reward Ad load with ", ToString(tier), " ID: ", id));
  engine::Ref<AdsManager> self = this;
  RewardedAd::Load(id, AdRequest{}, [self, tier, OnSuccess, OnFailed](std::shared_ptr<RewardedAd> ad,
                                                                       std::optional<LoadAdError> error) {
    Dispatch(self, [tier, OnSuccess, OnFailed, ad, error](AdsManager& m) {
      const auto T = ToString(tier);
      // An error counts as a failure even if an ad came with it.
      if (!ad || error) {
        LoadAdError e = error.value_or(LoadAdError{});
        m.LogError(Str("Reward Ad (", T, ") Failed to load - Error Code: ", e.code, " | Message: ", e.message,
                       " | Domain: ", e.domain));
        m.LogAdapterTimings(e.responseInfo ? &*e.responseInfo : nullptr);
        // The failure is reported once, after the last tier. If High, Mid and Normal all fail,
        // there are three attempts but one OnFailed and one event; the loading flag stays set
        // throughout, so no other load slips in between the tiers.
        if (tier == AdTier::Normal) {
          m.isRewardedAdLoading = false;
          m.Dispatch([OnFailed](AdsManager&) {
            engine::Invoke(OnFailed);
            OnRewardedAdLoadFailed.Invoke();
          });
        } else {
          const AdTier next = GetNextTier(tier);
          m.LogDebug(Str("Attempting to load Reward Ad with ", ToString(next), " as fallback..."));
          // The next attempt carries the original callbacks along, so the caller sees the chain as
          // a single load.
          m.Dispatch([next, OnSuccess, OnFailed](AdsManager& mm) { mm.LoadRewardAdAt(next, OnSuccess, OnFailed, true); });
        }
        return;
      }
      m.isRewardedAdLoading = false;
      if (m.rewardedAd && m.rewardedAd != ad) m.rewardedAd->Destroy();
      m.rewardedAd = ad;
      m.isRewardedAdLoaded = true;
      m.currentRewardedAdTier = tier;
      // The age check in ShowRewardedAd counts from this moment, when the ad arrived, not from the
      // request.
      m.rewardAdLoadTime = engine::Clock::Current().UtcNow();
      const ResponseInfo info = ad->GetResponseInfo();
      m.LogAdapterTimings(&info);
      m.LogDebug("Registering Reward Ad event handlers");
      // Attached before success is announced, because OnSuccess may show the ad immediately and
      // its close must already be heard.
      m.AttachRewardedHandlers(ad);
      m.LogSuccess(Str("Reward Ad (", T, ") Loaded Successfully at ", text::Clock(m.rewardAdLoadTime)));
      m.Dispatch([OnSuccess](AdsManager&) {
        // The requester is served before the event's subscribers. If it shows the ad here, they
        // are told of a load whose ad is already on screen.
        engine::Invoke(OnSuccess);
        OnRewardedAdLoadComplete.Invoke();
      });
    });
  });
}

// Ends in one of four ways: shows the held ad, replaces one that is too old or no longer showable,
// loads and then shows when nothing is held or loading, or answers false. The status callback gets
// true only after a granted reward.
void AdsManager::ShowRewardedAd(RewardStatus status) {
  LogDebug("=== ShowRewardedAd Called ===");
  // Refusals are queued too, so the status callback does not run while the caller is still inside
  // ShowRewardedAd.
  auto answer = [this](RewardStatus s, bool value) { Dispatch([s, value](AdsManager&) { engine::Invoke(s, value); }); };
  if (FullScreenAdOpen("Reward Ad")) return answer(std::move(status), false);
  if (rewardedAd && rewardedAd->CanShowAd()) {
    const auto age = engine::Clock::Current().UtcNow() - rewardAdLoadTime;
    LogDebug(Str("Reward Ad age: ", text::Minutes(age), " minutes (Max: ", maxRewardAdAge.count(), " minutes)"));
    // An ad exactly at the maximum age is still shown; only an older one is replaced.
    if (age > maxRewardAdAge) {
      LogWarning("Reward Ad is too old, reloading...");
      // Must be cleared before the reload, which would otherwise take its already-loaded exit and
      // keep the old ad.
      isRewardedAdLoaded = false;
      answer(std::move(status), false);
      LoadRewardAdAt(AdTier::High, {}, {}, false);
      return;
    }
    // Callback, grant and marker are set before Show, because the handlers compare against
    // screenAd_ and read the other two.
    _OnrewardAdComplete = std::move(status);
    rewardGrantStatus = false;
    screenAd_ = rewardedAd;
    LogDebug(Str("Showing Reward Ad (", ToString(currentRewardedAdTier), ")..."));
    engine::Ref<AdsManager> self = this;
    // A weak pointer keeps the ad's own callback from holding the ad alive.
    std::weak_ptr<RewardedAd> weak = rewardedAd;
    rewardedAd->Show([self, weak](Reward reward) {
      Dispatch(self, [weak, reward](AdsManager& m) {
        auto ad = weak.lock();
        // The grant counts only while this ad is the one on screen, so a late reward from an
        // earlier show cannot mark the current one. It has to be handled before the close step,
        // which resets screenAd_.
        if (!ad || m.screenAd_ != ad) return;
        m.rewardGrantStatus = true;
        m.LogSuccess(Str("Reward Granted - Type: ", reward.type, " | Amount: ", reward.amount));
      });
    });
    return;
  }
  if (!rewardedAd) LogWarning("Reward Ad is null");
  else LogWarning("Reward Ad cannot be shown - CanShowAd returned false");
  if (rewardedAd && !isRewardedAdLoading) {
    // A held ad that can no longer be shown would keep the format "loaded" for ever: replace it.
    isRewardedAdLoaded = false;
    answer(std::move(status), false);
    LoadRewardAdAt(AdTier::High, {}, {}, false);
    return;
  }
  // Nothing is held or on its way, so the caller waits for a load of its own. Success comes back
  // into this function with the same callback, now with an ad to show; failure of all tiers
  // answers false.
  if (!isRewardedAdLoaded && !isRewardedAdLoading) {
    LogDebug("Reward ad is not ready, attempting to load...");
    engine::Ref<AdsManager> self = this;
    LoadRewardAdAt(
        AdTier::High,
        [self, status] {
          if (self) self->ShowRewardedAd(status);
        },
        [self, status] { Dispatch(self, [status](AdsManager&) { engine::Invoke(status, false); }); }, false);
    return;
  }
  LogWarning(Str("Reward Ad not ready - isLoaded: ", text::Bool(isRewardedAdLoaded),
                 " | isLoading: ", text::Bool(isRewardedAdLoading)));
  // With a load already running the caller is told no at once and is not queued behind it.
  answer(std::move(status), false);
}

// Leaves isRewardedAdLoading alone: a load under way continues and will store its ad when it
// arrives.
void AdsManager::DestroyRewardedAd() {
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  isRewardedAdLoaded = false;
}

void AdsManager::AttachRewardedHandlers(const std::shared_ptr<RewardedAd>& ad) {
  engine::Ref<AdsManager> self = this;
  // The handlers below belong to the ad, so they hold it weakly; a strong pointer would make the
  // ad own itself.
  std::weak_ptr<RewardedAd> weak = ad;
  detail::AddEventLogs(*ad, "Reward Ad", [self](std::function<void(AdsManager&)> fn) { Dispatch(self, std::move(fn)); });
  ad->OnAdFullScreenContentOpened.Add(
      [self] { Dispatch(self, [](AdsManager& m) { m.LogDebug("Reward Ad full screen content opened"); }); });
  ad->OnAdFullScreenContentClosed.Add([self, weak] {
    Dispatch(self, [weak](AdsManager& m) {
      auto shown = weak.lock();
      // Only the first end of a show counts: a closed after a failed (or twice) calls nothing.
      if (!shown || m.screenAd_ != shown) return;
      m.screenAd_.reset();
      m.LogDebug(Str("Reward Ad closed - Reward granted: ", text::Bool(m.rewardGrantStatus)));
      // A newer ad may have taken the slot during the show. Its loaded flag must survive the end
      // of the old one.
      if (m.rewardedAd == shown) m.isRewardedAdLoaded = false;
      // Moved out and cleared before the call, so a callback that asks for another ad can store a
      // new callback without having it wiped afterwards.
      RewardStatus done = std::move(m._OnrewardAdComplete);
      m._OnrewardAdComplete = nullptr;
      // The answer has to go out before the preload below, because issuing a load resets
      // rewardGrantStatus to false.
      engine::Invoke(done, m.rewardGrantStatus);
      m.LogDebug("Preloading next Reward Ad (trying HIGH first)...");
      m.LoadRewardAdAt(AdTier::High, {}, {}, false);
    });
  });
  ad->OnAdFullScreenContentFailed.Add([self, weak](AdError e) {
    Dispatch(self, [weak, e](AdsManager& m) {
      auto shown = weak.lock();
      // Logged before the check, so a failure that arrives after the show has ended still leaves a
      // trace but changes nothing.
      m.LogError(Str("Reward Ad failed to show - Code: ", e.code, " | Message: ", e.message, " | Domain: ", e.domain));
      if (!shown || m.screenAd_ != shown) return;
      m.screenAd_.reset();
      if (m.rewardedAd == shown) m.isRewardedAdLoaded = false;
      RewardStatus done = std::move(m._OnrewardAdComplete);
      m._OnrewardAdComplete = nullptr;
      // Normally false, as ShowRewardedAd cleared it; it is true if a grant was handled before the
      // failure arrived.
      engine::Invoke(done, m.rewardGrantStatus);
      m.LoadRewardAdAt(AdTier::High, {}, {}, false);
    });
  });
}

// ------------------------------------------------------------------------------------ retry

void AdsManager::RetryFailedAds() {
  LogDebug("=== RetryFailedAds Called ===");
  int started = 0;
  if (!isRewardedAdLoaded && !isRewardedAdLoading) {
    LogDebug("Retrying Reward Ad load (trying HIGH first)...");
    // Restarts the whole tier chain, not the tier that failed last.
    LoadRewardAd();
    ++started;
  }
  if (!isInterstitialAdLoaded && !isInterstitialAdLoading) {
    LogDebug("Retrying Interstitial Ad load (trying HIGH first)...");
    LoadInterstitialAd();
    ++started;
  }
  if (!isAppOpenAdLoaded && !isAppOpenAdLoading) {
    LogDebug("Retrying AppOpen Ad load (trying HIGH first)...");
    LoadAppOpenAd();
    ++started;
  }
  // The count is of load calls made, not of ads received: a call turned down because the SDK is
  // not initialized is still included.
  if (started == 0) LogDebug("No failed ads to retry - all ads are either loaded or loading");
  else LogDebug(Str("Retried ", started, " ad(s)"));
}

}  // namespace KestovarStudio::Ads
