// The start-up preloader of a scene: when the ad-unit configuration asks for aggressive
// preloading it loads a rewarded ad, then an interstitial ad, a few seconds apart. It waits up to
// 10 s (scaled) for the configuration and skips both loads for this start when none arrives.
// LoadRewardedAd and LoadInterstitialAd are also scene-bound handlers (the route scenes' preload
// volumes call LoadInterstitialAd).
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AdsLoader : public engine::Component {
 public:
  float delayRewardAdLoadTime = 2;        // scaled seconds
  float delayInterstitialAdLoadTime = 3;  // scaled seconds
  // Every log line of this component is written only when set.
  bool enableDetailedLogs = true;
  static constexpr std::string_view LOG_PREFIX = "[AdsLoader] ";

  // Each asks the ad manager for one load unless that format is loaded or loading.
  void LoadRewardedAd();
  void LoadInterstitialAd();

  void Start() override;
  void OnDestroy() override;

 private:
  static constexpr float kConfigTimeOut = 10;  // scaled seconds

  engine::Routine Preload();
  void LogDebug(std::string_view message) const;
  void LogWarning(std::string_view message) const;
  void LogError(std::string_view message) const;
  void LogSuccess(std::string_view message) const;
};
