/*
 * Two paths lead to an app-open ad here. The ad network's ready event goes straight to the ads
 * manager, outside the attempt guard. Focus and pause changes instead feed `inBackground_`, and a
 * return to the front runs OnResume, a short settle routine and then ShowAppOpenAd. That method
 * opens a numbered attempt, starts its failsafe and asks the manager to show or first load an ad.
 * The attempt ends in OnShowAttemptFinished, reached from the manager's callback or from the
 * failsafe.
 */
#include "game/services/ads/AppOpenAds.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "game/core/economy/PlayerStats.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/AdNetwork.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;

engine::Ref<AppOpenAds> AppOpenAds::Instance;

namespace {
engine::StaticReset staticReset("AppOpenAds", [] { AppOpenAds::Instance.reset(); });
}  // namespace

void AppOpenAds::Awake() {
  // A later copy leaves before it touches Instance, and OnDestroy compares pointers, so destroying
  // the copy does not clear the reference to the live scheduler.
  if (Instance && Instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void AppOpenAds::OnEnable() {
  // The handler captures a bare `this`, so the subscription must not outlast the component;
  // OnDisable and OnDestroy both empty the handle.
  sdkInit_ = AdsManager::OnAdmobSdkInit.Subscribe([this] { ShowAppOpenAdOnInit(); });
}

void AppOpenAds::OnDisable() { sdkInit_ = {}; }

void AppOpenAds::OnDestroy() {
  sdkInit_ = {};
  if (Instance.get() == this) Instance.reset();
}

Routine AppOpenAds::EnableAppOpenAfterDelay(float delay) {
  // Runs on another object, which may outlive this one.
  Ref<AppOpenAds> self = this;
  co_await WaitForSeconds{delay};
  if (self) self->canShowAppOpen = true;
}

void AppOpenAds::ShowAppOpenAdOnInit() {
  AdsManager* m = AdsManager::Instance.get();
  // The flag lives on the manager and is set when the ad closes or by the load's second callback,
  // so a ready event after either does nothing.
  if (!m || m->hasShownAppOpenInFirstScreen()) return;
  Ref<AdsManager> manager = m;
  m->LoadAppOpenAd(
      [manager] {
        if (!manager) return;
        manager->ShowAppOpenAd([manager] {
          if (manager) manager->hasShownAppOpenInFirstScreen(true);
        });
      },
      [manager] {
        if (manager) manager->hasShownAppOpenInFirstScreen(true);
      });
}

// A full-screen ad's own screen takes the focus and pauses the app on a phone; coming back from
// it is no return from the background, or every closed app-open ad would start the next one.
static bool LeftForAnAd() { return !adnetwork::AdNetwork::ShowingAdUnitId().empty(); }

void AppOpenAds::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) {
    // While an ad is up its unit id is not empty, so losing focus leaves `inBackground_` false and
    // the matching focus gain starts nothing.
    if (!LeftForAnAd()) inBackground_ = true;
    return;
  }
  // Focus can return while the app is still paused. The flag then stays set, and the end of the
  // pause does the resume; if the pause ends first, it clears the flag and this branch finds
  // nothing to do.
  if (inBackground_ && !Application::isPaused()) {
    inBackground_ = false;
    OnResume();
  }
}

void AppOpenAds::OnApplicationPause(bool paused) {
  if (paused) {
    if (!LeftForAnAd()) inBackground_ = true;
    return;
  }
  if (inBackground_) {
    inBackground_ = false;
    OnResume();
  }
}

bool AppOpenAds::ResumeGatesOpen() {
  AdsConfig* config = AdsConfig::Instance.get();
  if (!config) return false;
  // The limit is inclusive: with a limit of 3, session 3 is the first to pass.
  return config->NetAppopenState == 1 && PlayerStats::GetCurrentSession() >= config->NetAppOpenAdSessionLimit;
}

void AppOpenAds::OnResume() {
  if (!ResumeGatesOpen() || !canShowAppOpen) return;
  StartRoutine(ShowAppOpenAdAfterResumeSettles());
}

Routine AppOpenAds::ShowAppOpenAdAfterResumeSettles() {
  co_await WaitForSeconds{0.5f};
  // The wait for focus is capped: after the first 0.5 s it lasts at most about 2 s more, and the
  // attempt goes ahead even if focus has not come.
  double settledAt = Time::UnscaledTime();
  while (!Application::isFocused() && Time::UnscaledTime() - settledAt < 2.0) co_await NextFrame{};
  ShowAppOpenAd();
}

void AppOpenAds::ShowAppOpenAd() {
  if (isAttemptingShow) {
    Debug::LogWarning("[AppOpenAds] Show already in progress, ignoring duplicate call");
    return;
  }
  float now = static_cast<float>(Time::UnscaledTime());
  if (now - lastAppOpenShowAttemptTime < MIN_SECONDS_BETWEEN_RESUME_SHOWS) {
    Debug::Log("[AppOpenAds] Skipping - too soon since last attempt (cooldown active)");
    return;
  }
  if (showAttemptCount >= MAX_SHOW_ATTEMPTS) {
    Debug::LogWarning("[AppOpenAds] Max show attempts reached, aborting this cycle");
    showAttemptCount = 0;
    isAttemptingShow = false;
    return;
  }
  // The gates are read again because the settle routine has let time pass since OnResume checked
  // them.
  if (!ResumeGatesOpen() || PlayerStats::isAppOpenAdsShown) return;
  AdsManager* m = AdsManager::Instance.get();
  // Without a manager nothing could ever call back: starting the guard would only wait out the
  // failsafe.
  if (!m) return;

  // The guard, generation and failsafe are all in place before the manager is called; a callback
  // that came at once would otherwise finish an attempt not yet recorded.
  isAttemptingShow = true;
  ++showAttemptCount;
  lastAppOpenShowAttemptTime = now;
  std::int32_t generation = ++showAttemptGeneration;
  if (showFailsafeCoroutine) StopRoutine(showFailsafeCoroutine);
  showFailsafeCoroutine = StartRoutine(ShowAttemptFailsafe(generation));

  // The manager may call back after this scheduler is gone.
  Ref<AppOpenAds> self = this;
  Ref<AdsManager> manager = m;
  // One closure serves as both the close callback and the load's second callback, so either
  // outcome releases the guard.
  auto onClose = [self, generation] {
    if (self) self->OnShowAttemptFinished(generation);
  };
  if (m->IsAppOpenAdLoaded()) {
    m->ShowAppOpenAd(onClose);
  } else {
    // Loading belongs to the same attempt, so its time counts towards the 30 s failsafe.
    m->LoadAppOpenAd(
        [manager, onClose] {
          if (manager) manager->ShowAppOpenAd(onClose);
        },
        onClose);
  }
}

void AppOpenAds::OnShowAttemptFinished(std::int32_t generation) {
  // If attempt 1 times out and attempt 2 starts, a late close from 1 compares 1 with 2 and leaves
  // the running attempt alone.
  if (generation != showAttemptGeneration) {
    Debug::Log("[AppOpenAds] Ignoring stale callback from an earlier attempt generation");
    return;
  }
  if (showFailsafeCoroutine) StopRoutine(showFailsafeCoroutine);
  showFailsafeCoroutine = {};
  isAttemptingShow = false;
  showAttemptCount = 0;
}

Routine AppOpenAds::ShowAttemptFailsafe(std::int32_t generation) {
  co_await WaitForSeconds{SHOW_ATTEMPT_FAILSAFE_TIMEOUT};
  if (isAttemptingShow && generation == showAttemptGeneration) {
    Debug::LogWarning(
        "[AppOpenAds] Failsafe triggered - OnClose never fired after 30s, force-resetting guard so future ads "
        "aren't permanently blocked");
    // This routine is the one OnShowAttemptFinished would stop: forget it first.
    showFailsafeCoroutine = {};
    OnShowAttemptFinished(generation);
  }
}
