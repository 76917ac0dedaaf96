/*
 * Carries a rewarded or interstitial ad from the request to the caller's callback while an overlay
 * blocks input. A request takes one of three ways: show an ad that is already loaded, wait for a
 * running load through the manager's static events, or start a load itself. A flow ends in its
 * result handler or in the GiveUp steps, which clear the busy flag and the pending callbacks, call
 * Finish and only then call the caller. The ad callbacks hold a Ref to the overlay, because they
 * may arrive after it is destroyed.
 */
#include "game/services/ads/Ads.h"

#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/Popup.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/AppOpenAds.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;

namespace kestovarstudio::Ads {

namespace {

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

// Both music helpers do nothing when no AudioManager exists, so ads also work in a scene without
// one.
void PlayMusic() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlayBackgroundMusic();
}

void StopMusic() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->StopBackgroundMusic();
}

// Keeps app-open ads away while another ad flow runs; the routine started in Finish is the
// counterpart.
void DisableAppOpen() {
  if (AppOpenAds* appOpen = AppOpenAds::Instance.get()) appOpen->canShowAppOpen = false;
}

// Both waits on a load give up alike when no ad can be had: the caller's flow goes on without one.
struct GiveUpSteps {
  const char* text;  // the error logged first
  // Selects the busy flag of the format that gives up: isShowingAd or isShowingInterstitial_.
  bool Ads::*showing;
  void (Ads::*logError)(std::string_view) const;
  void (Ads::*logDebug)(std::string_view) const;
  void (Ads::*finish)();
};

// Returns the failure callback for a load. The busy flag is cleared and the overlay closed before
// OnFailed runs, so the caller may request another ad from inside it. OnFailed is captured by
// value and thus survives the clearing of the pending callbacks. If the overlay is gone, nothing
// happens and OnFailed is not called.
Ads::Callback GiveUp(Ref<Ads> self, GiveUpSteps steps, Ads::Callback OnFailed) {
  return [self, steps, OnFailed] {
    if (!self) return;
    Ads& a = *self;
    (a.*steps.logError)(steps.text);
    a.pendingOnComplete = nullptr;
    a.pendingOnFailed = nullptr;
    a.*steps.showing = false;
    (a.*steps.logDebug)("Clearing pending callbacks and closing popup");
    (a.*steps.finish)();
    engine::Invoke(OnFailed);
  };
}

}  // namespace

// ------------------------------------------------------------------ logging

void Ads::LogDebug(std::string_view message) const {
  // enableDetailedLogs gates all four log helpers, warnings and errors included.
  if (enableDetailedLogs) Debug::Log(Str(LOG_PREFIX, " ", message));
}

void Ads::LogSuccess(std::string_view message) const {
  if (enableDetailedLogs) Debug::Log(Str("<color=green>", LOG_PREFIX, " ✓ ", message, "</color>"));
}

void Ads::LogWarning(std::string_view message) const {
  if (enableDetailedLogs) Debug::LogWarning(Str(LOG_PREFIX, " ⚠ ", message));
}

void Ads::LogError(std::string_view message) const {
  if (enableDetailedLogs) Debug::LogError(Str(LOG_PREFIX, " ✗ ", message));
}

// ------------------------------------------------------------------ popup

void Ads::SetUp() {
  BasePopup::SetUp();
  LogDebug("SetUp called - Ads popup initialized");
}

void Ads::Close() {
  BasePopup::Close();
  Hide();
  LogDebug("Close called - Popup closed");
}

// Once shown, the overlay keeps blocking input until Hide runs, so a started flow must reach
// Finish, which gets there through OnClose and Close.
void Ads::Show() {
  if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
  if (popup) popup->SetActive(true);
  LogDebug("Show - Popup shown, GraphicRaycaster enabled (input blocked)");
}

void Ads::Hide() {
  if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
  if (popup) popup->SetActive(false);
  LogDebug("Hide - Popup hidden, GraphicRaycaster disabled (input unblocked)");
}

// continueBgMusic holds the wish of the request that is now ending: true starts the menu music
// again, false makes sure it is silent.
void Ads::OnClose() {
  LogDebug(Str("OnClose - continueBgMusic: ", TrueFalse(continueBgMusic)));
  Close();
  if (continueBgMusic) {
    LogDebug("Playing background music");
    PlayMusic();
  } else {
    LogDebug("Stopping background music");
    StopMusic();
  }
}

// Common end of both ad formats. The overlay closes and the music is settled first; app-open ads
// stay off for another appOpenAdDelay seconds, so none follows directly on the ad just closed.
void Ads::Finish() {
  OnClose();
  // The routine is the overlay's: it ends with the overlay, whichever scheduler it names.
  if (AppOpenAds* appOpen = AppOpenAds::Instance.get()) StartRoutine(appOpen->EnableAppOpenAfterDelay(appOpenAdDelay));
  LogDebug(Str("AppOpen will be re-enabled after ", appOpenAdDelay, "s delay"));
}

// ------------------------------------------------------------------ rewarded

void Ads::ShowRewardedAd(Callback OnComplete, Callback OnFailed, bool continueMusic) {
  LogDebug(Str("=== ShowRewardedAd Called === continueBgMusic: ", TrueFalse(continueMusic)));
  DisableAppOpen();
  LogDebug("AppOpen ads disabled");
  StopMusic();
  if (isShowingAd) {
    LogWarning("Ad is already being shown. Ignoring duplicate request");
    return;
  }
  // Set before the manager is asked for anything: if it answered at once, the result handler would
  // clear the flag, and setting it afterwards would leave it stuck at true.
  isShowingAd = true;
  Show();
  // Stored only after the duplicate check, so an ignored request cannot change the music choice of
  // the running one.
  continueBgMusic = continueMusic;
  LogDebug("isShowingAd flag set to true");

  AdsManager* manager = AdsManager::Instance.get();
  if (manager && manager->IsRewardedAdLoaded()) {
    LogDebug("Case 1: Rewarded ad is already loaded - Showing immediately");
    Ref<Ads> self = this;
    // The callbacks travel inside the closure here; the pending fields are needed only when
    // waiting for a load event.
    manager->ShowRewardedAd([self, OnComplete = std::move(OnComplete), OnFailed = std::move(OnFailed)](bool granted) {
      if (!self) return;
      self->LogDebug(Str("Rewarded ad completed - Reward granted: ", TrueFalse(granted)));
      self->HandleRewardedAdResult(granted, OnComplete, OnFailed);
    });
  } else if (manager && manager->IsRewardedAdLoading()) {
    LogDebug("Case 2: Rewarded ad is loading. Subscribing to load events and waiting...");
    // The load events carry no arguments, so their handlers find the caller's callbacks in these
    // fields. They are filled before subscribing.
    pendingOnComplete = std::move(OnComplete);
    pendingOnFailed = std::move(OnFailed);
    // The subscriptions are kept in members so that UnsubscribeRewarded can end them, both after
    // the load and on destruction.
    rewardedLoadComplete_ = AdsManager::OnRewardedAdLoadComplete.Subscribe(Handler(&Ads::OnRewardedAdLoadComplete));
    rewardedLoadFailed_ = AdsManager::OnRewardedAdLoadFailed.Subscribe(Handler(&Ads::OnRewardedAdLoadFailed));
    LogDebug("Subscribed to OnRewardedAdLoadComplete and OnRewardedAdLoadFailed events");
  } else {
    LogDebug("Case 3: Rewarded ad not loaded/loading - Attempting to load and show");
    TryLoadAndShowRewardedAd(std::move(OnComplete), std::move(OnFailed));
  }
}

// Wraps a member function as an event handler, so that the four load subscriptions share one check
// that the overlay still exists.
std::function<void()> Ads::Handler(void (Ads::*step)()) {
  // An overlay destroyed this frame is still subscribed until its OnDestroy; it hears nothing.
  Ref<Ads> self = this;
  return [self, step] {
    if (self) (self.get()->*step)();
  };
}

// Drops both handlers together, since a load ends in either one or the other. One left behind
// would react to a later load that this flow did not wait for.
void Ads::UnsubscribeRewarded() {
  rewardedLoadComplete_.Reset();
  rewardedLoadFailed_.Reset();
}

void Ads::OnRewardedAdLoadComplete() {
  LogSuccess("OnRewardedAdLoadComplete event received");
  // Done before the ad is shown: another load finishing in the meantime would otherwise enter this
  // step again and show a second ad.
  UnsubscribeRewarded();
  LogDebug("Unsubscribed from rewarded ad load events");
  LogDebug("Rewarded ad loaded successfully during wait. Showing now...");
  AdsManager* manager = AdsManager::Instance.get();
  if (!manager) {
    // The manager went away between its event and now: nothing can show the ad.
    HandleRewardedAdResult(false, pendingOnComplete, pendingOnFailed);
    return;
  }
  Ref<Ads> self = this;
  // The pending callbacks are read when the ad ends, not when it starts, so they have to stay in
  // place until then.
  manager->ShowRewardedAd([self](bool granted) {
    if (!self) return;
    self->LogDebug(Str("Rewarded ad completed after wait - Reward granted: ", TrueFalse(granted)));
    self->HandleRewardedAdResult(granted, self->pendingOnComplete, self->pendingOnFailed);
  });
}

// Gives a failed wait one more try. The handlers are already removed, so a second failure ends in
// the GiveUp steps instead of coming back here, and the retries cannot loop.
void Ads::OnRewardedAdLoadFailed() {
  LogError("OnRewardedAdLoadFailed event received");
  UnsubscribeRewarded();
  LogDebug("Unsubscribed from rewarded ad load events");
  LogDebug("Rewarded ad failed to load during wait. Trying one more time...");
  TryLoadAndShowRewardedAd(pendingOnComplete, pendingOnFailed);
}

void Ads::TryLoadAndShowRewardedAd(Callback OnComplete, Callback OnFailed) {
  LogDebug("TryLoadAndShowRewardedAd - Attempting to load and show rewarded ad");
  Ref<Ads> self = this;
  // Made before the manager is looked up, so that a missing manager and a failed load end in the
  // same way.
  auto failed = GiveUp(self, {"Rewarded ad failed to load in TryLoadAndShow - Proceeding without ad", &Ads::isShowingAd, &Ads::LogError, &Ads::LogDebug, &Ads::Finish}, OnFailed);
  AdsManager* manager = AdsManager::Instance.get();
  if (!manager) {
    failed();
    return;
  }
  auto loaded = [self, OnComplete, OnFailed] {
    if (!self) return;
    self->LogSuccess("Rewarded ad loaded successfully in TryLoadAndShow");
    // Looked up again instead of captured, because the manager may have been destroyed while the
    // ad was loading.
    AdsManager* m = AdsManager::Instance.get();
    if (!m) {
      // The ad was loaded but cannot be shown, so it counts as not granted and OnFailed is called.
      self->HandleRewardedAdResult(false, OnComplete, OnFailed);
      return;
    }
    m->ShowRewardedAd([self, OnComplete, OnFailed](bool granted) {
      if (!self) return;
      self->LogDebug(Str("Rewarded ad shown and completed - Reward granted: ", TrueFalse(granted)));
      self->HandleRewardedAdResult(granted, OnComplete, OnFailed);
    });
  };
  manager->LoadRewardAd(loaded, failed);
}

// Takes the callbacks by value on purpose: callers pass the pending fields themselves, and these
// are cleared below before the copy is called.
void Ads::HandleRewardedAdResult(bool rewardGranted, Callback OnComplete, Callback OnFailed) {
  LogDebug(Str("=== HandleRewardedAdResult === rewardGranted: ", TrueFalse(rewardGranted)));
  isShowingAd = false;
  pendingOnComplete = nullptr;
  pendingOnFailed = nullptr;
  LogDebug("Reset flags - isShowingAd: false, pendingCallbacks: null");
  // Comes before the callbacks, so the caller's code runs with the overlay closed and may start
  // the next ad.
  Finish();
  if (rewardGranted) {
    LogSuccess("Reward granted - Invoking OnComplete callback");
    engine::Invoke(OnComplete);
  } else {
    LogWarning("Reward NOT granted - Invoking OnFailed callback");
    engine::Invoke(OnFailed);
  }
}

// ------------------------------------------------------------------ interstitial

void Ads::ShowInterstitialAd(Callback OnClose, Callback OnFailed, bool continueMusic) {
  // Works like the rewarded flow, but leaves the music alone until the ad closes. The parameter
  // OnClose is the caller's callback and hides the method of the same name within this function.
  LogDebug(Str("=== ShowInterstitialAd Called === continueBgMusic: ", TrueFalse(continueMusic)));
  DisableAppOpen();
  LogDebug("AppOpen ads disabled");
  if (isShowingInterstitial_) {
    // A second flow would show the same ad twice and take the first caller's callbacks; this
    // request is over at once instead, without an ad, and the running flow goes on.
    LogWarning("Interstitial flow already running. Closing this request without an ad");
    engine::Invoke(OnClose);
    return;
  }
  isShowingInterstitial_ = true;
  Show();
  continueBgMusic = continueMusic;

  AdsManager* manager = AdsManager::Instance.get();
  if (manager && manager->IsInterstitialAdLoaded()) {
    LogDebug("Case 1: Interstitial ad is already loaded - Showing immediately");
    Ref<Ads> self = this;
    // An interstitial reports only that it closed, with no result to judge, so OnFailed plays no
    // part once an ad is at hand.
    manager->ShowInterstitialAd([self, OnClose = std::move(OnClose)] {
      if (!self) return;
      self->LogDebug("Interstitial ad closed");
      self->HandleInterstitialAdClose(OnClose);
    });
  } else if (manager && manager->IsInterstitialAdLoading()) {
    LogDebug("Case 2: Interstitial ad is loading. Subscribing to load events and waiting...");
    // For an interstitial, pendingOnComplete holds the caller's OnClose.
    pendingOnComplete = std::move(OnClose);
    pendingOnFailed = std::move(OnFailed);
    interstitialLoadComplete_ =
        AdsManager::OnInterstitialAdLoadComplete.Subscribe(Handler(&Ads::OnInterstitialAdLoadComplete));
    interstitialLoadFailed_ = AdsManager::OnInterstitialAdLoadFailed.Subscribe(Handler(&Ads::OnInterstitialAdLoadFailed));
    LogDebug("Subscribed to OnInterstitialAdLoadComplete and OnInterstitialAdLoadFailed events");
  } else {
    LogDebug("Case 3: Interstitial ad not loaded/loading - Attempting to load and show");
    TryLoadAndShowInterstitial(std::move(OnClose), std::move(OnFailed));
  }
}

void Ads::UnsubscribeInterstitial() {
  interstitialLoadComplete_.Reset();
  interstitialLoadFailed_.Reset();
}

void Ads::OnInterstitialAdLoadComplete() {
  LogSuccess("OnInterstitialAdLoadComplete event received");
  // As with rewarded ads, the handlers go first, so that a later load event cannot show another
  // ad.
  UnsubscribeInterstitial();
  LogDebug("Unsubscribed from interstitial ad load events");
  LogDebug("Interstitial ad loaded successfully during wait. Showing now...");
  AdsManager* manager = AdsManager::Instance.get();
  if (!manager) {
    // Without a manager the ad counts as closed, so the caller continues through OnClose; the
    // rewarded flow reports a failure in the same place.
    HandleInterstitialAdClose(pendingOnComplete);
    return;
  }
  Ref<Ads> self = this;
  manager->ShowInterstitialAd([self] {
    if (!self) return;
    self->LogDebug("Interstitial ad closed after wait");
    self->HandleInterstitialAdClose(self->pendingOnComplete);
  });
}

// Also a single retry: with the handlers gone, the next failure goes to the GiveUp steps.
void Ads::OnInterstitialAdLoadFailed() {
  LogError("OnInterstitialAdLoadFailed event received");
  UnsubscribeInterstitial();
  LogDebug("Unsubscribed from interstitial ad load events");
  LogDebug("Interstitial ad failed to load during wait. Trying one more time...");
  TryLoadAndShowInterstitial(pendingOnComplete, pendingOnFailed);
}

void Ads::TryLoadAndShowInterstitial(Callback OnClose, Callback OnFailed) {
  LogDebug("TryLoadAndShowInterstitial - Attempting to load and show interstitial ad");
  Ref<Ads> self = this;
  // Passes the interstitial's own flag; clearing isShowingAd instead would leave this format
  // blocked for later requests.
  auto failed = GiveUp(self, {"Interstitial ad failed to load in TryLoadAndShow - Proceeding without ad", &Ads::isShowingInterstitial_, &Ads::LogError, &Ads::LogDebug, &Ads::Finish}, OnFailed);
  AdsManager* manager = AdsManager::Instance.get();
  if (!manager) {
    failed();
    return;
  }
  auto loaded = [self, OnClose] {
    if (!self) return;
    self->LogSuccess("Interstitial ad loaded successfully in TryLoadAndShow");
    AdsManager* m = AdsManager::Instance.get();
    if (!m) {
      self->HandleInterstitialAdClose(OnClose);
      return;
    }
    m->ShowInterstitialAd([self, OnClose] {
      if (!self) return;
      self->LogDebug("Interstitial ad shown and closed");
      self->HandleInterstitialAdClose(OnClose);
    });
  };
  manager->LoadInterstitialAd(loaded, failed);
}

// OnClose is a copy, so clearing the pending fields does not empty it even when it came from them.
// The flag is cleared before the callback, which may then request a new interstitial.
void Ads::HandleInterstitialAdClose(Callback OnClose) {
  LogDebug("=== HandleInterstitialAdClose ===");
  pendingOnComplete = nullptr;
  pendingOnFailed = nullptr;
  isShowingInterstitial_ = false;
  LogDebug("Cleared pending callbacks");
  Finish();
  LogDebug("Invoking OnClose callback");
  engine::Invoke(OnClose);
}

// ------------------------------------------------------------------ loads without callers

void Ads::LoadRewardedAd() {
  LogDebug("=== LoadRewardedAd Called ===");
  AdsManager* manager = AdsManager::Instance.get();
  bool loaded = manager && manager->IsRewardedAdLoaded();
  bool loading = manager && manager->IsRewardedAdLoading();
  // Starts a load only when none is ready or running. With no manager the load is skipped as well,
  // and the warning then shows False for both states.
  if (manager && !loaded && !loading) {
    LogDebug("Starting rewarded ad load...");
    manager->LoadRewardAd();
  } else {
    LogWarning(Str("Rewarded ad load skipped - isLoaded: ", TrueFalse(loaded), " | isLoading: ", TrueFalse(loading)));
  }
}

// Loads ahead without showing anything. The status callback reports only on a load started here; a
// skipped request does not call it.
void Ads::LoadInterstitialAd(std::function<void(bool)> status) {
  LogDebug("=== LoadInterstitialAd Called ===");
  AdsManager* manager = AdsManager::Instance.get();
  bool loaded = manager && manager->IsInterstitialAdLoaded();
  bool loading = manager && manager->IsInterstitialAdLoading();
  if (manager && !loaded && !loading) {
    LogDebug("Starting interstitial ad load...");
    Ref<Ads> self = this;
    // The overlay is needed only for the log line, so status is called even if it has been
    // destroyed meanwhile.
    manager->LoadInterstitialAd(
        [self, status] {
          if (self) self->LogSuccess("Interstitial ad load succeeded");
          engine::Invoke(status, true);
        },
        [self, status] {
          if (self) self->LogError("Interstitial ad load failed");
          engine::Invoke(status, false);
        });
  } else {
    LogWarning(
        Str("Interstitial ad load skipped - isLoaded: ", TrueFalse(loaded), " | isLoading: ", TrueFalse(loading)));
  }
}

// ------------------------------------------------------------------ lifecycle

void Ads::OnDestroy() {
  LogDebug("OnDestroy - Unsubscribing from ad load events");
  // The load events are static and outlive this overlay, so its handlers have to be removed here.
  UnsubscribeRewarded();
  UnsubscribeInterstitial();
  // A newer copy may already be cached; only forget the accessor's popup when it is this one.
  if (!Popup<Ads>::instance || Popup<Ads>::instance.get() == this) Popup<Ads>::Reset();
  LogDebug("Popup<Ads> reset complete");
}

}  // namespace kestovarstudio::Ads
