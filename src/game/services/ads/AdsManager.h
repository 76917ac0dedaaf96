// The app-wide ad manager: one per run, on an object of the boot scene, kept across scene loads.
// It starts the ad network and loads, shows and destroys every ad format the game uses: the
// rewarded, interstitial and app-open ads (each over three ad unit ids, one per price tier,
// walked as a waterfall High -> Mid -> Normal), the single-id resume ad, and three banner kinds
// (standard, medium rectangle, adaptive) with their remembered show/hide wishes and a timed
// retry of a failed load.
//
// Threads: every call is made on the main thread. The network reports on its own thread; each
// report is handed to the main thread (the network's dispatcher) before it touches anything,
// and callers' callbacks and the static events run there too, in a later frame still.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "sdk/ads/AdTypes.h"

namespace adnetwork {
class BannerView;
class FullScreenAd;
class RewardedAd;
class InterstitialAd;
class AppOpenAd;
}  // namespace adnetwork

namespace KestovarStudio::Ads {

class AdsManager : public engine::Component {
 public:
  // Which of a format's three ids a load uses: High the high-price id, Mid the mid-price id,
  // Normal the plain id that takes every price. Any other value selects the plain id.
  enum class AdTier : std::int32_t { High = 0, Mid = 1, Normal = 2 };

  using Callback = std::function<void()>;
  using RewardStatus = std::function<void(bool)>;
  using TimePoint = engine::Clock::TimePoint;

  // ---------------------------------------------------------------- data, in declared order
  // Ad unit ids, set on the scene object (no defaults in code); the remote ad configuration
  // may replace the eighteen tier ids at start-up.
  std::string rewardedAdId, rewardedAdMidId, rewardedAdHighId;
  std::string bannerAdId, bannerAdMidId, bannerAdHighId;
  std::string MediumRectanglebannerAdId, MediumRectanglebannerAdMidId, MediumRectanglebannerAdHighId;
  std::string AddaptivebannerAdId, AddaptivebannerAdMidId, AddaptivebannerAdHighId;
  std::string interstitialAdId, interstitialAdMidId, interstitialAdHighId;
  std::string appOpenAdId, appOpenAdMidId, appOpenAdHighId;
  // Gates every log line of the manager except the waterfall report.
  bool enableDetailedLogs = true;

  // The network's objects the manager owns (none until a load succeeds or a banner is made).
  std::shared_ptr<adnetwork::RewardedAd> rewardedAd;
  std::shared_ptr<adnetwork::BannerView> bannerView, addaptiveBanner, mRectBanner;
  std::shared_ptr<adnetwork::InterstitialAd> interstitialAd;
  std::shared_ptr<adnetwork::AppOpenAd> appOpenAd;

  bool isRewardedAdLoaded = false, isRewardedAdLoading = false;
  bool isInterstitialAdLoaded = false, isInterstitialAdLoading = false;
  bool isAppOpenAdLoaded = false, isAppOpenAdLoading = false;
  bool isBannerShowing = false;  // read and written by nothing
  // The tier whose id produced the loaded ad (only logged).
  AdTier currentRewardedAdTier = AdTier::Normal;
  AdTier currentInterstitialAdTier = AdTier::Normal;
  AdTier currentAppOpenAdTier = AdTier::Normal;
  AdTier currentBannerAdTier = AdTier::Normal;  // of whichever banner kind loaded last

  // Whether the user earned the reward of the rewarded ad on screen.
  bool rewardGrantStatus = false;

  // The one live manager (empty when none lives).
  static engine::Ref<AdsManager> Instance;

  // Raised on the main thread when a format's load request ends (not for "already loaded").
  static engine::Event<> OnRewardedAdLoadComplete;
  static engine::Event<> OnRewardedAdLoadFailed;
  static engine::Event<> OnInterstitialAdLoadComplete;
  static engine::Event<> OnInterstitialAdLoadFailed;
  static engine::Event<> OnAppOpenAdLoadComplete;
  static engine::Event<> OnAppOpenAdLoadFailed;

  // The result callback of the rewarded ad on screen, and the close callbacks of the
  // interstitial and of the app-open or resume ad on screen.
  RewardStatus _OnrewardAdComplete;
  Callback _OnInterstitialAdClosed;
  Callback _OnAppOpenAdClose;

  // UTC time of each format's last successful load (from engine::Clock::Current()).
  TimePoint rewardAdLoadTime{}, interstitialAdLoadTime{}, appOpenLoadTime{};
  // An ad older than this is never shown (an ad exactly this old still is).
  std::chrono::minutes maxRewardAdAge{60}, maxInterstitialAdAge{60}, maxAppOpenAdAge{60};

  // Raised on the main thread once the network reports that initialisation finished.
  static engine::Event<> OnAdmobSdkInit;

  static constexpr std::string_view LOG_PREFIX = "[AdsManager]";

  // The resume ad: one id, no tiers, no static events.
  std::string appOpenResumeAdId;
  std::shared_ptr<adnetwork::AppOpenAd> appOpenResumeAd;
  bool isAppOpenResumeAdLoaded = false, isAppOpenResumeAdLoading = false;
  TimePoint appOpenResumeLoadTime{};

  // Banner state, per kind: the wish to show once loaded, showing and hidden, the retry count
  // of a load whose three tiers all failed, and the retry routine waiting to load again.
  bool shouldShowBannerOnLoad = false, shouldShowMediumRectangleOnLoad = false, shouldShowAdaptiveOnLoad = false;
  bool isStandardBannerShowing = false, isMediumRectangleShowing = false, isAdaptiveShowing = false;
  bool isStandardBannerHidden = true, isMediumRectangleHidden = true, isAdaptiveHidden = true;
  static constexpr std::int32_t MAX_RETRY_ATTEMPTS = 3;
  static constexpr float RETRY_DELAY_SECONDS = 60;  // scaled time
  std::int32_t standardBannerRetryCount = 0, mediumRectangleRetryCount = 0, adaptiveBannerRetryCount = 0;
  engine::RoutineHandle standardBannerRetryCoroutine, mediumRectangleRetryCoroutine, adaptiveBannerRetryCoroutine;

  // ---------------------------------------------------------------- properties
  // A getter and its setter share the property's name.
  bool IsInitialize() const { return isInitialize_; }
  bool hasShownAppOpenInFirstScreen() const { return hasShownAppOpenInFirstScreen_; }
  void hasShownAppOpenInFirstScreen(bool v) { hasShownAppOpenInFirstScreen_ = v; }
  bool isBannerHidden() const { return isBannerHidden_; }
  void isBannerHidden(bool v) { isBannerHidden_ = v; }
  bool IsRewardedAdLoaded() const { return isRewardedAdLoaded; }
  void IsRewardedAdLoaded(bool v) { isRewardedAdLoaded = v; }
  bool IsRewardedAdLoading() const { return isRewardedAdLoading; }
  void IsRewardedAdLoading(bool v) { isRewardedAdLoading = v; }
  bool IsInterstitialAdLoaded() const { return isInterstitialAdLoaded; }
  void IsInterstitialAdLoaded(bool v) { isInterstitialAdLoaded = v; }
  bool IsInterstitialAdLoading() const { return isInterstitialAdLoading; }
  void IsInterstitialAdLoading(bool v) { isInterstitialAdLoading = v; }
  bool IsAppOpenAdLoaded() const { return isAppOpenAdLoaded; }
  void IsAppOpenAdLoaded(bool v) { isAppOpenAdLoaded = v; }
  bool IsAppOpenAdLoading() const { return isAppOpenAdLoading; }
  void IsAppOpenAdLoading(bool v) { isAppOpenAdLoading = v; }
  bool IsAppOpenResumeAdLoaded() const { return isAppOpenResumeAdLoaded; }

  const std::string& RewardedAdId() const { return rewardedAdId; }
  void RewardedAdId(std::string v) { rewardedAdId = std::move(v); }
  const std::string& RewardedAdMidId() const { return rewardedAdMidId; }
  void RewardedAdMidId(std::string v) { rewardedAdMidId = std::move(v); }
  const std::string& RewardedAdHighId() const { return rewardedAdHighId; }
  void RewardedAdHighId(std::string v) { rewardedAdHighId = std::move(v); }
  const std::string& BannerAdId() const { return bannerAdId; }
  void BannerAdId(std::string v) { bannerAdId = std::move(v); }
  const std::string& BannerAdMidId() const { return bannerAdMidId; }
  void BannerAdMidId(std::string v) { bannerAdMidId = std::move(v); }
  const std::string& BannerAdHighId() const { return bannerAdHighId; }
  void BannerAdHighId(std::string v) { bannerAdHighId = std::move(v); }
  const std::string& MediumRectanglebannerAdId1() const { return MediumRectanglebannerAdId; }
  void MediumRectanglebannerAdId1(std::string v) { MediumRectanglebannerAdId = std::move(v); }
  const std::string& MediumRectanglebannerAdMidId1() const { return MediumRectanglebannerAdMidId; }
  void MediumRectanglebannerAdMidId1(std::string v) { MediumRectanglebannerAdMidId = std::move(v); }
  const std::string& MediumRectanglebannerAdHighId1() const { return MediumRectanglebannerAdHighId; }
  void MediumRectanglebannerAdHighId1(std::string v) { MediumRectanglebannerAdHighId = std::move(v); }
  const std::string& AddaptivebannerAdId1() const { return AddaptivebannerAdId; }
  void AddaptivebannerAdId1(std::string v) { AddaptivebannerAdId = std::move(v); }
  const std::string& AddaptivebannerAdMidId1() const { return AddaptivebannerAdMidId; }
  void AddaptivebannerAdMidId1(std::string v) { AddaptivebannerAdMidId = std::move(v); }
  const std::string& AddaptivebannerAdHighId1() const { return AddaptivebannerAdHighId; }
  void AddaptivebannerAdHighId1(std::string v) { AddaptivebannerAdHighId = std::move(v); }
  const std::string& InterstitialAdId() const { return interstitialAdId; }
  void InterstitialAdId(std::string v) { interstitialAdId = std::move(v); }
  const std::string& InterstitialAdMidId() const { return interstitialAdMidId; }
  void InterstitialAdMidId(std::string v) { interstitialAdMidId = std::move(v); }
  const std::string& InterstitialAdHighId() const { return interstitialAdHighId; }
  void InterstitialAdHighId(std::string v) { interstitialAdHighId = std::move(v); }
  const std::string& AppOpenAdId() const { return appOpenAdId; }
  void AppOpenAdId(std::string v) { appOpenAdId = std::move(v); }
  const std::string& AppOpenAdMidId() const { return appOpenAdMidId; }
  void AppOpenAdMidId(std::string v) { appOpenAdMidId = std::move(v); }
  const std::string& AppOpenAdHighId() const { return appOpenAdHighId; }
  void AppOpenAdHighId(std::string v) { appOpenAdHighId = std::move(v); }

  // ---------------------------------------------------------------- start-up
  // Asks the network to initialise; IsInitialize turns true (and OnAdmobSdkInit is raised)
  // on the main thread once it reports. The boot loader calls it while IsInitialize is false.
  void InitializeAdmobSkd();

  // ---------------------------------------------------------------- tiers
  static AdTier GetNextTier(AdTier currentTier);  // High -> Mid -> Normal -> Normal
  const std::string& GetRewardedAdId(AdTier tier) const;
  const std::string& GetInterstitialAdId(AdTier tier) const;
  const std::string& GetAppOpenAdId(AdTier tier) const;
  const std::string& GetBannerAdId(AdTier tier) const;
  const std::string& GetMediumRectangleBannerAdId(AdTier tier) const;
  const std::string& GetAdaptiveBannerAdId(AdTier tier) const;

  // ---------------------------------------------------------------- rewarded
  // Starts the waterfall at High. OnSuccess: an ad is loaded (inside the call when one already
  // was); OnFailed: the network is not initialised (inside the call) or every tier failed.
  // A request that finds a load running gets neither. Both may be absent.
  void LoadRewardAd(Callback OnSuccess = {}, Callback OnFailed = {});
  // Shows the loaded rewarded ad (loading one first when the format is idle). Every path ends
  // with exactly one call of `status`, on the main thread, never inside this call: true when
  // the reward was earned.
  void ShowRewardedAd(RewardStatus status);
  void DestroyRewardedAd();

  // ---------------------------------------------------------------- interstitial, app-open
  void LoadInterstitialAd(Callback OnSuccess = {}, Callback OnFailed = {});
  // Every path ends with one call of OnClose, on the main thread.
  void ShowInterstitialAd(Callback OnClose);
  void DestroyInterstitialAd();
  void LoadAppOpenAd(Callback OnSuccess = {}, Callback OnFailed = {});
  // OnClose runs when the ad closes, when it is too old, and when an on-demand load fails; a
  // failed show calls nothing. Starts a load over also while one runs.
  void ShowAppOpenAd(Callback OnClose);
  void DestroyAppOpenAds();

  // ---------------------------------------------------------------- resume ad
  void LoadAppOpenResumeAd(Callback OnSuccess = {}, Callback OnFailed = {});
  void ShowAppOpenResumeAd(Callback OnClose);
  void DestroyAppOpenResumeAd();

  // Starts a load at High for each of rewarded, interstitial and app-open that is idle.
  void RetryFailedAds();

  // ---------------------------------------------------------------- banners
  // Creates the kind's view at `position` and loads it through the waterfall; when all three
  // tiers fail the whole chain is retried MAX_RETRY_ATTEMPTS times, RETRY_DELAY_SECONDS apart.
  // With a view already held, OnSuccess runs at once.
  void LoadBannerAd(adnetwork::AdPosition position, Callback OnSuccess = {}, Callback OnFailed = {});
  // Show/hide the view; before it has loaded, remember the wish and apply it when it loads.
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();
  engine::Routine RetryLoadBannerAdAfterDelay(adnetwork::AdPosition position, Callback OnSuccess, Callback OnFailed);

  void LoadMediumRectangleBannerAd(adnetwork::AdPosition position, Callback OnSuccess = {}, Callback OnFailed = {});
  void ShowMediumRectangleBannerAd();
  void HideMediumRectangleBannerAd();
  void DestroyMediumRectangleBannerAd();
  engine::Routine RetryLoadMediumRectangleBannerAdAfterDelay(adnetwork::AdPosition position, Callback OnSuccess,
                                                            Callback OnFailed);

  void LoadAdaptiveBannerAd(adnetwork::AdPosition position, Callback OnSuccess = {}, Callback OnFailed = {});
  void ShowAdaptiveBannerAd();
  void HideAdaptiveBannerAd();
  void DestroyAdaptiveBannerAd();
  engine::Routine RetryLoadAdaptiveBannerAdAfterDelay(adnetwork::AdPosition position, Callback OnSuccess,
                                                     Callback OnFailed);

  // ---------------------------------------------------------------- logging
  // "[AdsManager] " + message (info), "[AdsManager] ⚠ " (warning), "[AdsManager] ✗ " (error),
  // "<color=green>[AdsManager] ✓ " + message + "</color>" (info); nothing when
  // enableDetailedLogs is false.
  void LogDebug(std::string_view message) const;
  void LogSuccess(std::string_view message) const;
  void LogWarning(std::string_view message) const;
  void LogError(std::string_view message) const;
  // The coloured "waterfall report" of a load's adapters, whatever enableDetailedLogs says.
  void LogAdapterTimings(const adnetwork::ResponseInfo* responseInfo) const;
  // The report's text ("" without response information); one line break after each line.
  static std::string AdapterTimingsText(const adnetwork::ResponseInfo* responseInfo);

  // "High", "Mid", "Normal".
  static std::string_view ToString(AdTier tier);

  void Awake() override;
  void OnDestroy() override;

 private:
  enum class BannerKind { Standard = 0, MediumRectangle = 1, Adaptive = 2 };
  struct BannerSlot;
  // The request a kind's chain of loads and retries carries on; a destroy ends it (epoch).
  struct BannerChain {
    Callback onSuccess, onFailed;
    long long epoch = 0;
  };

  BannerSlot Slot(BannerKind kind);
  // `chained`: the next tier or a retry of a request already under way.
  void LoadBanner(BannerKind kind, AdTier tier, adnetwork::AdPosition position, Callback OnSuccess, Callback OnFailed,
                  bool chained);
  void OnBannerLoaded(BannerKind kind, std::shared_ptr<adnetwork::BannerView> view, AdTier tier, Callback OnSuccess);
  void OnBannerLoadFailed(BannerKind kind, std::shared_ptr<adnetwork::BannerView> view, AdTier tier,
                          adnetwork::AdPosition position, adnetwork::LoadAdError error, Callback OnSuccess,
                          Callback OnFailed);
  void ShowBanner(BannerKind kind);
  void HideBanner(BannerKind kind);
  void DestroyBanner(BannerKind kind);
  engine::Routine RetryBannerAfterDelay(BannerKind kind, adnetwork::AdPosition position, Callback OnSuccess,
                                        Callback OnFailed);

  // The waterfall's steps; `chained` marks a fall-through from a failed tier, which keeps the
  // loading flag of its request set until the request ends (so no other request slips in).
  void LoadRewardAdAt(AdTier tier, Callback OnSuccess, Callback OnFailed, bool chained);
  void LoadInterstitialAdAt(AdTier tier, Callback OnSuccess, Callback OnFailed, bool chained);
  void LoadAppOpenAdAt(AdTier tier, Callback OnSuccess, Callback OnFailed, bool chained, long long generation);
  // `afterLoad`: the call made by an on-demand load's success; an ad it finds unshowable ends
  // the request instead of loading again (which could go on for ever).
  void ShowAppOpenAdAt(Callback OnClose, bool afterLoad);
  void ShowAppOpenResumeAdAt(Callback OnClose, bool afterLoad);
  void AttachRewardedHandlers(const std::shared_ptr<adnetwork::RewardedAd>& ad);
  void AttachInterstitialHandlers(const std::shared_ptr<adnetwork::InterstitialAd>& ad);
  void AttachAppOpenHandlers(const std::shared_ptr<adnetwork::AppOpenAd>& ad);
  void AttachResumeHandlers(const std::shared_ptr<adnetwork::AppOpenAd>& ad);
  // Refuses (with a warning) a show while another full-screen ad of ours is on screen.
  bool FullScreenAdOpen(std::string_view format) const;
  // Runs `fn` on the main thread in a later frame, unless the manager is gone by then.
  static void Dispatch(const engine::Ref<AdsManager>& self, std::function<void(AdsManager&)> fn);
  void Dispatch(std::function<void(AdsManager&)> fn);

  bool isInitialize_ = false;
  bool isBannerHidden_ = false;
  bool hasShownAppOpenInFirstScreen_ = false;
  bool initializeRequested_ = false;
  // The full-screen ad of ours between Show and its closed or failed report.
  std::shared_ptr<adnetwork::FullScreenAd> screenAd_;
  // App-open requests: ShowAppOpenAd may start one while another runs; only the newest owns
  // the loading flag.
  long long appOpenGeneration_ = 0;
  BannerChain bannerChains_[3];
};

}  // namespace KestovarStudio::Ads
