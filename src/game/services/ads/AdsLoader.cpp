/*
 * Preloads a rewarded and then an interstitial ad in one routine begun by Start. Preload waits for
 * the remote controller, then for its ad-unit configuration, asks whether preloading is wanted,
 * and spaces the two loads with delays. LoadRewardedAd and LoadInterstitialAd can also be called
 * on their own; they check the manager's loaded and loading flags before passing the request on.
 * Results are not awaited here, since the ad manager keeps the loaded ads.
 */
#include "game/services/ads/AdsLoader.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/services/ads/AdmobRemoteController.h"
#include "game/services/ads/AdsManager.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;

namespace {
const char* Flag(bool v) { return v ? "True" : "False"; }

// Each test protects the next, so the configuration is not touched before the controller exists
// and reports itself initialized.
bool ConfigReady() {
  AdmobRemoteController* c = AdmobRemoteController::Instance.get();
  return c && c->IsInitialize() && c->AdmobConfig() && c->AdmobConfig()->admobAdUnits.has_value();
}

// A missing controller counts as no, so the answer can be asked for at any point of the routine.
bool CanPreload() {
  AdmobRemoteController* c = AdmobRemoteController::Instance.get();
  return c && c->CanPreloadAutomatic();
}
}  // namespace

void AdsLoader::LogDebug(std::string_view message) const {
  if (enableDetailedLogs) Debug::Log(std::string(LOG_PREFIX) + std::string(message));
}
void AdsLoader::LogWarning(std::string_view message) const {
  if (enableDetailedLogs) Debug::LogWarning(std::string(LOG_PREFIX) + "⚠ " + std::string(message));
}
void AdsLoader::LogError(std::string_view message) const {
  if (enableDetailedLogs) Debug::LogError(std::string(LOG_PREFIX) + "✗ " + std::string(message));
}
void AdsLoader::LogSuccess(std::string_view message) const {
  if (enableDetailedLogs)
    Debug::Log("<color=green>" + std::string(LOG_PREFIX) + "✓ " + std::string(message) + "</color>");
}

void AdsLoader::Start() { StartRoutine(Preload()); }

void AdsLoader::OnDestroy() {
  LogDebug(Str("OnDestroy called on ", gameObject() ? gameObject()->name : std::string()));
}

Routine AdsLoader::Preload() {
  LogDebug("=== Start Coroutine Begin ===");
  // This wait has no time limit; the clock of the next loop starts once the controller exists.
  while (!AdmobRemoteController::Instance) {
    LogWarning("AdmobRemoteController.Instance is null, waiting next frame...");
    co_await NextFrame{};
  }
  float waited = 0;
  while (!ConfigReady()) {
    // The limit is tested before the frame's time is added. With frames of 0.5 s, waited reaches
    // 10 after twenty passes and the next test gives up; a configuration that is ready by then
    // still wins, because the loop condition is checked first.
    if (waited >= kConfigTimeOut) {
      LogWarning(Str("Timed out after ", kConfigTimeOut,
                     "s waiting for remote config - skipping ad preload for this session"));
      co_return;
    }
    LogDebug("Waiting for AdmobRemoteController to fetch remote config...");
    waited += Time::DeltaTime();
    co_await NextFrame{};
  }
  if (!CanPreload()) {
    LogDebug("Reward ad preload disabled - Skipping");
    LogDebug("Interstitial ad preload disabled - Skipping");
    LogDebug("All preload operations completed");
    co_return;
  }
  LogDebug(Str("Reward ad preload enabled - Waiting ", delayRewardAdLoadTime, "s before loading..."));
  // The rewarded request follows this delay, and the interstitial delay is counted from that
  // request: with the defaults of 2 and 3 the loads go out about 2 s and 5 s after the
  // configuration is ready.
  co_await WaitForSeconds{delayRewardAdLoadTime};
  LogDebug(Str("Delay complete (", delayRewardAdLoadTime, "s) - Loading reward ad now"));
  LoadRewardedAd();
  // Asked again because the controller may have gone or changed its answer during the first delay.
  if (CanPreload()) {
    LogDebug(Str("Interstitial ad preload enabled - Waiting ", delayInterstitialAdLoadTime, "s before loading..."));
    co_await WaitForSeconds{delayInterstitialAdLoadTime};
    LogDebug(Str("Delay complete (", delayInterstitialAdLoadTime, "s) - Loading interstitial ad now"));
    LoadInterstitialAd();
  } else {
    LogDebug("Interstitial ad preload disabled - Skipping");
  }
  LogDebug("All preload operations completed");
}

void AdsLoader::LoadRewardedAd() {
  LogDebug("=== LoadRewardedAd Called ===");
  AdsManager* m = AdsManager::Instance.get();
  if (!m) {
    LogError("AdsManager.Instance is null - Cannot load reward ad");
    return;
  }
  // Both flags are read once, so the decision and the log lines describe the same moment.
  bool loaded = m->IsRewardedAdLoaded(), loading = m->IsRewardedAdLoading();
  if (loaded || loading) {
    LogWarning(Str("Reward ad load skipped - isLoaded: ", Flag(loaded), " | isLoading: ", Flag(loading)));
    LogDebug(loaded ? "Reason: Ad already loaded" : "Reason: Ad is currently loading");
    return;
  }
  LogDebug("Conditions met - Requesting reward ad load from AdsManager");
  LogDebug(Str("Before load - isLoaded: ", Flag(loaded), " | isLoading: ", Flag(loading)));
  // No callbacks are passed. The success line below means that the request was handed over, not
  // that an ad has arrived; the manager may still turn it down.
  m->LoadRewardAd();
  LogSuccess("Reward ad load request sent to AdsManager");
}

void AdsLoader::LoadInterstitialAd() {
  LogDebug("=== LoadInterstitialAd Called ===");
  AdsManager* m = AdsManager::Instance.get();
  if (!m) {
    LogError("AdsManager.Instance is null - Cannot load interstitial ad");
    return;
  }
  bool loaded = m->IsInterstitialAdLoaded(), loading = m->IsInterstitialAdLoading();
  // Leaves a held ad or a running load alone, so repeated calls from scene handlers do not start a
  // second load.
  if (loaded || loading) {
    LogWarning(
        Str("Interstitial ad load skipped - isLoaded: ", Flag(loaded), " | isLoading: ", Flag(loading)));
    LogDebug(loaded ? "Reason: Ad already loaded" : "Reason: Ad is currently loading");
    return;
  }
  LogDebug("Conditions met - Requesting interstitial ad load from AdsManager");
  LogDebug(Str("Before load - isLoaded: ", Flag(loaded), " | isLoading: ", Flag(loading)));
  m->LoadInterstitialAd();
  LogSuccess("Interstitial ad load request sent to AdsManager");
}
