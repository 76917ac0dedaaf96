#include "game/services/ads/AdsLoader.h"

#include <format>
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

bool ConfigReady() {
  AdmobRemoteController* c = AdmobRemoteController::Instance.get();
  return c && c->IsInitialize() && c->AdmobConfig() && c->AdmobConfig()->admobAdUnits.has_value();
}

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
  if (enableDetailedLogs) Debug::Log("<color=green>" + std::string(LOG_PREFIX) + "✓ " + std::string(message) + "</color>");
}

void AdsLoader::Start() { StartRoutine(Preload()); }

void AdsLoader::OnDestroy() {
  LogDebug(std::format("OnDestroy called on {}", gameObject() ? gameObject()->name : std::string()));
}

Routine AdsLoader::Preload() {
  LogDebug("=== Start Coroutine Begin ===");
  while (!AdmobRemoteController::Instance) {
    LogWarning("AdmobRemoteController.Instance is null, waiting next frame...");
    co_await NextFrame{};
  }
  float waited = 0;
  while (!ConfigReady()) {
    if (waited >= kConfigTimeOut) {
      LogWarning(std::format(
          "Timed out after {}s waiting for remote config - skipping ad preload for this session", kConfigTimeOut));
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
  LogDebug(std::format("Reward ad preload enabled - Waiting {}s before loading...", delayRewardAdLoadTime));
  co_await WaitForSeconds{delayRewardAdLoadTime};
  LogDebug(std::format("Delay complete ({}s) - Loading reward ad now", delayRewardAdLoadTime));
  LoadRewardedAd();
  if (CanPreload()) {
    LogDebug(std::format("Interstitial ad preload enabled - Waiting {}s before loading...",
                         delayInterstitialAdLoadTime));
    co_await WaitForSeconds{delayInterstitialAdLoadTime};
    LogDebug(std::format("Delay complete ({}s) - Loading interstitial ad now", delayInterstitialAdLoadTime));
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
  bool loaded = m->IsRewardedAdLoaded(), loading = m->IsRewardedAdLoading();
  if (loaded || loading) {
    LogWarning(std::format("Reward ad load skipped - isLoaded: {} | isLoading: {}", Flag(loaded), Flag(loading)));
    LogDebug(loaded ? "Reason: Ad already loaded" : "Reason: Ad is currently loading");
    return;
  }
  LogDebug("Conditions met - Requesting reward ad load from AdsManager");
  LogDebug(std::format("Before load - isLoaded: {} | isLoading: {}", Flag(loaded), Flag(loading)));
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
  if (loaded || loading) {
    LogWarning(
        std::format("Interstitial ad load skipped - isLoaded: {} | isLoading: {}", Flag(loaded), Flag(loading)));
    LogDebug(loaded ? "Reason: Ad already loaded" : "Reason: Ad is currently loading");
    return;
  }
  LogDebug("Conditions met - Requesting interstitial ad load from AdsManager");
  LogDebug(std::format("Before load - isLoaded: {} | isLoading: {}", Flag(loaded), Flag(loading)));
  m->LoadInterstitialAd();
  LogSuccess("Interstitial ad load request sent to AdsManager");
}
