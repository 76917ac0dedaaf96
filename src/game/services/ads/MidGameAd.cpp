/*
 * Start launches two independent routines, one for each ad slot. Each sleeps for its configured
 * delay, marks its slot as processed and, if its switch is on, waits on the shared TryShowAd. That
 * routine polls the manager for a loaded interstitial and hands the showing to the overlay popup.
 */
#include "game/services/ads/MidGameAd.h"

#include "engine/core/Debug.h"
#include "game/core/ui/Popup.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/ads/AdsManager.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;
using Overlay = kestovarstudio::Ads::Ads;

namespace {
constexpr int kMaxRetries = 5;
constexpr float kFirstRetryDelay = 2;  // scaled seconds, doubled after each check
}  // namespace

void MidGameAd::Start() {
  StartRoutine(FirstSlot());
  StartRoutine(SecondSlot());
}

Routine MidGameAd::FirstSlot() {
  AdsConfig* config = AdsConfig::Instance.get();
  // The delay is read once, at scene start; without a config it is 0.
  float delay = config ? static_cast<float>(config->NET_FirstSessionAdInSec) : 0;
  co_await WaitForSeconds{delay};
  if (firstAdProcessed) co_return;
  firstAdProcessed = true;
  // The switches are read when the slot falls due, after the remote document has had time to
  // arrive.
  config = AdsConfig::Instance.get();
  if (config && config->CanShowAdInFirst()) co_await TryShowAd();
}

Routine MidGameAd::SecondSlot() {
  AdsConfig* config = AdsConfig::Instance.get();
  float delay = config ? static_cast<float>(config->NET_SecondSessionAdInSec) : 0;
  co_await WaitForSeconds{delay};
  if (secondAdProcessed) co_return;
  secondAdProcessed = true;
  config = AdsConfig::Instance.get();
  if (config && config->CanShowAdInSecond()) co_await TryShowAd();
}

Routine MidGameAd::TryShowAd() {
  int retries = 0;
  float delay = kFirstRetryDelay;
  while (true) {
    AdsManager* m = AdsManager::Instance.get();
    if (m && m->IsInterstitialAdLoaded()) {
      // Finding a loaded ad ends the slot, even when no overlay can be set up.
      if (Overlay* overlay = Popup<Overlay>::Setup()) overlay->ShowInterstitialAd({}, {}, false);
      co_return;
    }
    co_await WaitForSeconds{delay};
    ++retries;
    delay *= 2;
    // The count is tested after the wait: the waits are 2, 4, 8, 16 and 32 s, and the fifth ends
    // the routine with no further check.
    if (retries >= kMaxRetries) {
      Debug::Log("Ad not available after retries.");
      co_return;
    }
  }
}
