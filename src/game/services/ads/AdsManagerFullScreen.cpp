// The interstitial, app-open and resume formats of the ad manager.
#include "engine/core/Debug.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/AdsManagerDetail.h"
#include "game/services/ads/AdsManagerText.h"
#include "sdk/ads/FullScreenAds.h"

namespace KestovarStudio::Ads {

using engine::Str;
using namespace adnetwork;

namespace {

// The app-open and resume formats end a show alike, each on its own slot of the manager.
struct AppOpenSlot {
  // Filled by position in the two Attach functions, so the field order here must match the
  // initialisers there. The slot is small and is copied into the handlers, because the original is
  // a local of the function that attaches them.
  const char* name;
  const char* preloadText;
  // A pointer to member, so the same code can empty either format's field. Held and on screen are
  // kept apart: a newer ad may take this field while the earlier one is still showing.
  std::shared_ptr<AppOpenAd> AdsManager::*held;
  bool AdsManager::*loaded;
  // Both formats point this at screenAd_, which the interstitial uses too. A handler compares it
  // with its own ad to learn whether the event belongs to the show in progress.
  std::shared_ptr<FullScreenAd> AdsManager::*screen;
  // A plain function pointer, so the lambda given for it must not capture anything; it works on
  // the manager it is passed.
  void (*reload)(AdsManager&);
};

// A shown app-open ad is spent: it is destroyed, and the slot is empty again if it still holds it.
void ReleaseShown(AdsManager& m, const std::shared_ptr<AppOpenAd>& shown, const AppOpenSlot& slot) {
  (m.*slot.screen).reset();
  // The caller's own strong reference keeps the ad alive here, even though the screen field has
  // just let go of it. Pass a local copy, not one of the manager's fields, or the resets would
  // empty the argument as well.
  shown->Destroy();
  // If ad B was loaded while ad A was showing, the slot holds B by now: A is destroyed, and B
  // stays held and marked as loaded for the next show.
  if (m.*slot.held == shown) {
    (m.*slot.held).reset();
    // Must be cleared before the reload that follows, which would otherwise stop at its "already
    // loaded" check.
    m.*slot.loaded = false;
  }
}

// Runs once the ad is loaded, long before a show, so the handlers can't assume their ad is the one
// on screen and check it when the event arrives.
void AttachAppOpenEnds(const std::shared_ptr<AppOpenAd>& ad, const AppOpenSlot& slot, const detail::Post& post) {
  // The handlers are stored in the ad's own events. A strong pointer in them would make the ad
  // keep itself alive.
  std::weak_ptr<AppOpenAd> weak = ad;
  ad->OnAdFullScreenContentClosed.Add([post, weak, slot] {
    post([weak, slot](AdsManager& m) {
      auto shown = weak.lock();
      // Makes the close count once per show: a second close event finds the screen field empty, or
      // holding another ad, and changes nothing.
      if (!shown || m.*slot.screen != shown) return;
      (m.*slot.screen).reset();
      m.LogDebug(Str(slot.name, " closed"));
      ReleaseShown(m, shown, slot);
      // The callback is moved out and the field cleared before the call, since the callback may
      // start another show that stores its own callback there. Clearing it afterwards would wipe
      // that new one.
      AdsManager::Callback done = std::move(m._OnAppOpenAdClose);
      m._OnAppOpenAdClose = nullptr;
      engine::Invoke(done);
      m.LogDebug(slot.preloadText);
      // Comes after the callback. If the callback has already begun a load of this format, this
      // one is dropped as a duplicate.
      slot.reload(m);
    });
  });
  // The error is logged before the ownership check, so a late failure still leaves a trace
  // although it changes no state.
  ad->OnAdFullScreenContentFailed.Add([post, weak, slot](AdError e) {
    post([weak, slot, e](AdsManager& m) {
      auto shown = weak.lock();
      m.LogError(Str(slot.name, " failed to show - Code: ", e.code, " | Message: ", e.message));
      if (!shown || m.*slot.screen != shown) return;
      ReleaseShown(m, shown, slot);
      // The request ends without a callback: its caller's own time limit ends the attempt.
      m._OnAppOpenAdClose = nullptr;
      // The slot was emptied by ReleaseShown, so this load passes the "already loaded" check and
      // fetches a replacement.
      slot.reload(m);
    });
  });
}

using AdTier = AdsManager::AdTier;

// Where one tiered format (interstitial, app-open) keeps its ad and state on the manager.
template <class Ad>
struct TieredSlot {
  // Another struct filled by position: loaded and loading are both bool members and the two events
  // share a type, so swapping either pair would still compile.
  const char* name;
  std::shared_ptr<Ad> AdsManager::*held;
  bool AdsManager::*loaded;
  bool AdsManager::*loading;
  AdTier AdsManager::*tier;
  // Set when the ad arrives, not when it was requested; the show methods measure the ad's age from
  // it.
  engine::Clock::TimePoint AdsManager::*loadTime;
  std::shared_ptr<FullScreenAd> AdsManager::*screen;
  void (AdsManager::*attach)(const std::shared_ptr<Ad>&);
  // Dispatch also has a form that takes the manager reference first. The type of this field is
  // what selects the member form when &AdsManager::Dispatch is assigned.
  void (AdsManager::*dispatch)(std::function<void(AdsManager&)>);
  // The events are static members of the manager, so their addresses stay good in steps that run
  // after this slot is gone.
  engine::Event<>* loadComplete;
  engine::Event<>* loadFailed;
};

// A loaded ad takes the slot; only the newest request (current) owns the loading flag.
template <class Ad>
void TakeLoaded(AdsManager& m, const TieredSlot<Ad>& slot, const std::shared_ptr<Ad>& ad, AdTier tier, bool current,
                const AdsManager::Callback& OnSuccess) {
  // An app-open request that a newer one has replaced still delivers its ad, but leaves the flag
  // set for the newer request, which is still running.
  if (current) m.*slot.loading = false;
  // The ad held before is ours to destroy, unless it is on screen (its close destroys it).
  auto& held = m.*slot.held;
  if (held && held != ad && held != m.*slot.screen) held->Destroy();
  // Ad, flag, tier, time and handlers are all in place before OnSuccess is posted, because that
  // callback may show the ad at once.
  held = ad;
  m.*slot.loaded = true;
  m.*slot.tier = tier;
  m.*slot.loadTime = engine::Clock::Current().UtcNow();
  m.LogDebug(Str("Registering ", slot.name, " event handlers"));
  (m.*slot.attach)(ad);
  m.LogSuccess(Str(slot.name, " (", AdsManager::ToString(tier), ") Loaded Successfully at ",
                   text::Clock(m.*slot.loadTime)));
  // Copied out of the slot because the slot is a local of the calling step and may no longer exist
  // when the posted one runs.
  engine::Event<>* complete = slot.loadComplete;
  (m.*slot.dispatch)([OnSuccess, complete](AdsManager&) {
    // The request's own callback comes first, then the listeners of the shared event.
    engine::Invoke(OnSuccess);
    complete->Invoke();
  });
}

// A failed load on the last tier ends the request; on a higher one the next tier is tried.
template <class Ad>
void FailOrFallBack(AdsManager& m, const TieredSlot<Ad>& slot, AdTier tier, bool current, const std::string& code,
                    const std::string& message, const AdsManager::Callback& OnFailed,
                    std::function<void(AdsManager&, AdTier)> retry) {
  // The code arrives as text because the formats differ when no error object is given: the
  // interstitial passes an empty string, app-open the code of a default LoadAdError.
  m.LogError(Str(slot.name, " (", AdsManager::ToString(tier), ") Failed to load - Error Code: ", code,
                 " | Message: ", message));
  // Callbacks and the failed event fire here, once for the whole request and not for each tier.
  // Until then the loading flag stays set, so a separate load call made between two tiers is
  // skipped as a duplicate.
  if (tier == AdTier::Normal) {
    if (current) m.*slot.loading = false;
    engine::Event<>* failed = slot.loadFailed;
    (m.*slot.dispatch)([OnFailed, failed](AdsManager&) {
      engine::Invoke(OnFailed);
      failed->Invoke();
    });
    return;
  }
  // The chain ends when GetNextTier arrives at Normal. A tier added to it must still lead there,
  // or the request would keep retrying.
  const AdTier next = AdsManager::GetNextTier(tier);
  m.LogDebug(Str("Attempting to load ", slot.name, " with ", AdsManager::ToString(next), " as fallback..."));
  (m.*slot.dispatch)([next, retry](AdsManager& mm) { retry(mm, next); });
}

}  // namespace

// ------------------------------------------------------------------------------------ interstitial

void AdsManager::LoadInterstitialAd(Callback OnSuccess, Callback OnFailed) {
  LoadInterstitialAdAt(AdTier::High, std::move(OnSuccess), std::move(OnFailed), false);
}

// chained marks a fallback step of a request that already holds the loading flag. Such a step
// passes the duplicate check, and in return it must release the flag if it leaves early.
void AdsManager::LoadInterstitialAdAt(AdTier tier, Callback OnSuccess, Callback OnFailed, bool chained) {
  LogDebug(Str("=== LoadInterstitialAd Called === Tier: ", ToString(tier)));
  if (!isInitialize_) {
    LogError("Interstitial Ad Failed to load - SDK not initialized");
    // Without this the flag would stay set with no load running, and later requests would be
    // skipped as duplicates.
    if (chained) isInterstitialAdLoading = false;
    // Early exits call back directly, inside the caller's own call, while answers from the ad
    // network arrive through Dispatch. Callers must be ready for both.
    engine::Invoke(OnFailed);
    OnInterstitialAdLoadFailed.Invoke();
    return;
  }
  if (isInterstitialAdLoaded) {
    LogWarning("Interstitial Ad already loaded, skipping load request");
    if (chained) isInterstitialAdLoading = false;
    // Counts as success for this caller, but the load-complete event is not raised, since nothing
    // new was loaded.
    engine::Invoke(OnSuccess);
    return;
  }
  // Neither callback runs on this path, so a caller that needs an answer has to look at the
  // loading flag first, as ShowInterstitialAd does.
  if (isInterstitialAdLoading && !chained) {
    LogWarning("Interstitial Ad is currently loading, skipping duplicate request");
    return;
  }
  // A closed interstitial usually ends here: its close handler clears the loaded flag but leaves
  // the ad in the field, and the next load destroys it.
  if (interstitialAd) {
    LogDebug("Destroying existing Interstitial Ad");
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  isInterstitialAdLoaded = false;
  isInterstitialAdLoading = true;
  const std::string& id = GetInterstitialAdId(tier);
  LogDebug(Str("Starting Interstitial Ad load with ", ToString(tier), " ID: ", id));
  engine::Ref<AdsManager> self = this;
  InterstitialAd::Load(id, AdRequest{}, [self, tier, OnSuccess, OnFailed](std::shared_ptr<InterstitialAd> ad,
                                                                          std::optional<LoadAdError> error) {
    // The network's callback changes no manager state itself; the result is copied into a step
    // that does so on the manager's thread.
    Dispatch(self, [tier, OnSuccess, OnFailed, ad, error](AdsManager& m) {
      const TieredSlot<InterstitialAd> slot{"Interstitial Ad",
                                            &AdsManager::interstitialAd,
                                            &AdsManager::isInterstitialAdLoaded,
                                            &AdsManager::isInterstitialAdLoading,
                                            &AdsManager::currentInterstitialAdTier,
                                            &AdsManager::interstitialAdLoadTime,
                                            &AdsManager::screenAd_,
                                            &AdsManager::AttachInterstitialHandlers,
                                            &AdsManager::Dispatch,
                                            &OnInterstitialAdLoadComplete,
                                            &OnInterstitialAdLoadFailed};
      // A missing ad without an error is treated as a failure too, so TakeLoaded can rely on a
      // non-null ad.
      if (error || !ad) {
        // With no error given, the code prints empty.
        const std::string code = error ? std::to_string(error->code) : std::string();
        // current is simply true here: a second interstitial request is refused while one is
        // loading, so there is no older request to tell apart.
        FailOrFallBack(m, slot, tier, true, code, error ? error->message : std::string(), OnFailed,
                       [OnSuccess, OnFailed](AdsManager& mm, AdTier next) {
                         mm.LoadInterstitialAdAt(next, OnSuccess, OnFailed, true);
                       });
        return;
      }
      TakeLoaded(m, slot, ad, tier, true, OnSuccess);
    });
  });
}

// OnClose means "carry on", not "an ad was seen": it is also run when another ad is open, the held
// ad is too old or unusable, a load is still running, or the show fails.
void AdsManager::ShowInterstitialAd(Callback OnClose) {
  LogDebug("=== ShowInterstitialAd Called ===");
  auto answer = [this](Callback cb) { Dispatch([cb](AdsManager&) { engine::Invoke(cb); }); };
  if (FullScreenAdOpen("Interstitial Ad")) return answer(std::move(OnClose));
  if (interstitialAd && interstitialAd->CanShowAd()) {
    const auto age = engine::Clock::Current().UtcNow() - interstitialAdLoadTime;
    LogDebug(Str("Interstitial Ad age: ", text::Minutes(age), " minutes (Max: ", maxInterstitialAdAge.count(),
                 " minutes)"));
    // The limit itself still passes. Were it 60 minutes, an ad aged exactly 60:00 would be shown
    // and one aged 60:01 replaced.
    if (age > maxInterstitialAdAge) {
      LogWarning("Interstitial Ad is too old, reloading...");
      // Lets the load below pass its "already loaded" check; the load then destroys the old ad.
      // The new one is kept for a later show, as the caller has already been answered.
      isInterstitialAdLoaded = false;
      answer(std::move(OnClose));
      LoadInterstitialAdAt(AdTier::High, {}, {}, false);
      return;
    }
    // The callback and screenAd_ are set before Show, because the close and failure handlers read
    // both and ignore an ad that isn't in screenAd_.
    _OnInterstitialAdClosed = std::move(OnClose);
    screenAd_ = interstitialAd;
    LogDebug(Str("Showing Interstitial Ad (", ToString(currentInterstitialAdTier), ")..."));
    interstitialAd->Show();
    return;
  }
  if (!interstitialAd) LogWarning("Interstitial Ad is null");
  else LogWarning("Interstitial Ad cannot be shown - CanShowAd returned false");
  if (interstitialAd && !isInterstitialAdLoading) {
    // A held ad that can no longer be shown would keep the format "loaded" for ever: replace it.
    isInterstitialAdLoaded = false;
    // A show that follows a fresh load also ends here if the new ad can't be shown. The
    // replacement is loaded without a show callback, so loading and showing can't chase each
    // other.
    answer(std::move(OnClose));
    LoadInterstitialAdAt(AdTier::High, {}, {}, false);
    return;
  }
  // With both flags clear, the load below neither returns early as loaded nor drops the callbacks
  // as a duplicate.
  if (!isInterstitialAdLoaded && !isInterstitialAdLoading) {
    LogDebug("Interstitial ad is not ready, attempting to load and show...");
    engine::Ref<AdsManager> self = this;
    // The load may report failure directly from within this call; posting OnClose keeps it from
    // running inside the caller's own ShowInterstitialAd.
    auto closeLater = [self, OnClose] { Dispatch(self, [OnClose](AdsManager&) { engine::Invoke(OnClose); }); };
    LoadInterstitialAdAt(
        AdTier::High,
        [self, closeLater] {
          // The load can take a while, so the manager reference is tested before use.
          if (self) self->ShowInterstitialAd(closeLater);
        },
        closeLater, false);
    return;
  }
  LogWarning(Str("Interstitial Ad not ready - isLoaded: ", text::Bool(isInterstitialAdLoaded),
                 " | isLoading: ", text::Bool(isInterstitialAdLoading)));
  // A load is usually under way here. The request doesn't wait for it: the caller goes on, and the
  // ad will be there for a later show.
  answer(std::move(OnClose));
}

// Does not cancel a load in progress; when that finishes, its ad fills the slot again.
void AdsManager::DestroyInterstitialAd() {
  if (interstitialAd) {
    LogDebug("Destroying Interstitial Ad");
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  // Left set, the format would answer "already loaded" with no ad for the rest of the run.
  isInterstitialAdLoaded = false;
}

// Called through the slot's attach pointer for a newly loaded ad, before its success callback can
// show it.
void AdsManager::AttachInterstitialHandlers(const std::shared_ptr<InterstitialAd>& ad) {
  engine::Ref<AdsManager> self = this;
  std::weak_ptr<InterstitialAd> weak = ad;
  detail::AddEventLogs(*ad, "Interstitial Ad", [self](std::function<void(AdsManager&)> fn) { Dispatch(self, std::move(fn)); });
  ad->OnAdFullScreenContentOpened.Add(
      [self] { Dispatch(self, [](AdsManager& m) { m.LogDebug("Interstitial Ad full screen content opened"); }); });
  ad->OnAdFullScreenContentClosed.Add([self, weak] {
    Dispatch(self, [weak](AdsManager& m) {
      auto shown = weak.lock();
      if (!shown || m.screenAd_ != shown) return;
      m.screenAd_.reset();
      m.LogDebug("Interstitial Ad closed");
      // If a newer ad has taken the slot meanwhile, its loaded flag must survive. The spent ad is
      // left in the field for the next load to destroy.
      if (m.interstitialAd == shown) m.isInterstitialAdLoaded = false;
      // Taken out before it is called, so a show started from within the callback can store a new
      // one safely in the same field.
      Callback done = std::move(m._OnInterstitialAdClosed);
      m._OnInterstitialAdClosed = nullptr;
      engine::Invoke(done);
      m.LogDebug("Preloading next Interstitial Ad (trying HIGH first)...");
      m.LoadInterstitialAdAt(AdTier::High, {}, {}, false);
    });
  });
  ad->OnAdFullScreenContentFailed.Add([self, weak](AdError e) {
    Dispatch(self, [weak, e](AdsManager& m) {
      auto shown = weak.lock();
      m.LogError(Str("Interstitial Ad failed to show - Code: ", e.code, " | Message: ", e.message));
      // Past this check a failed show ends like a closed one, with the callback run. The app-open
      // formats differ: they drop theirs on failure.
      if (!shown || m.screenAd_ != shown) return;
      m.screenAd_.reset();
      if (m.interstitialAd == shown) m.isInterstitialAdLoaded = false;
      Callback done = std::move(m._OnInterstitialAdClosed);
      m._OnInterstitialAdClosed = nullptr;
      engine::Invoke(done);
      m.LoadInterstitialAdAt(AdTier::High, {}, {}, false);
    });
  });
}

// ------------------------------------------------------------------------------------ app-open

void AdsManager::LoadAppOpenAd(Callback OnSuccess, Callback OnFailed) {
  // The 0 is not read: an unchained request draws its own number further on.
  LoadAppOpenAdAt(AdTier::High, std::move(OnSuccess), std::move(OnFailed), false, 0);
}

// generation tells overlapping requests apart. Say request 5 is loading when a show clears the
// flag and starts request 6. If 5 then fails on High, 5 == 6 is false, so it falls back to the
// next tier without touching the flag; when 6 ends, it clears the flag. Fallback steps carry their
// request's number along.
void AdsManager::LoadAppOpenAdAt(AdTier tier, Callback OnSuccess, Callback OnFailed, bool chained,
                                 long long generation) {
  LogDebug(Str("=== LoadAppOpenAd Called === Tier: ", ToString(tier)));
  // Only the newest request owns the loading flag; an older one a show superseded runs on.
  const bool ownsFlag = !chained || generation == appOpenGeneration_;
  if (!isInitialize_) {
    LogError("AppOpen Ad Failed to load - SDK not initialized");
    if (chained && ownsFlag) isAppOpenAdLoading = false;
    engine::Invoke(OnFailed);
    OnAppOpenAdLoadFailed.Invoke();
    return;
  }
  if (isAppOpenAdLoaded) {
    LogWarning("AppOpen Ad already loaded, skipping load request");
    if (chained && ownsFlag) isAppOpenAdLoading = false;
    engine::Invoke(OnSuccess);
    return;
  }
  if (isAppOpenAdLoading && !chained) {
    LogWarning("AppOpen Ad is currently loading, skipping duplicate request");
    return;
  }
  // An ad on screen is spared, because its close or failure handler destroys it through
  // ReleaseShown.
  if (appOpenAd && appOpenAd != screenAd_) DestroyAppOpenAds();
  isAppOpenAdLoaded = false;
  // Drawn after the early exits, so a skipped call does not take the flag away from the request
  // that is really loading.
  if (!chained) generation = ++appOpenGeneration_;
  if (generation == appOpenGeneration_) isAppOpenAdLoading = true;
  const std::string& id = GetAppOpenAdId(tier);
  LogDebug(Str("Starting AppOpen Ad load with ", ToString(tier), " ID: ", id));
  engine::Ref<AdsManager> self = this;
  AppOpenAd::Load(id, AdRequest{}, [self, tier, OnSuccess, OnFailed, generation](std::shared_ptr<AppOpenAd> ad,
                                                                                 std::optional<LoadAdError> error) {
    Dispatch(self, [tier, OnSuccess, OnFailed, ad, error, generation](AdsManager& m) {
      const TieredSlot<AppOpenAd> slot{"AppOpen Ad",
                                       &AdsManager::appOpenAd,
                                       &AdsManager::isAppOpenAdLoaded,
                                       &AdsManager::isAppOpenAdLoading,
                                       &AdsManager::currentAppOpenAdTier,
                                       &AdsManager::appOpenLoadTime,
                                       &AdsManager::screenAd_,
                                       &AdsManager::AttachAppOpenHandlers,
                                       &AdsManager::Dispatch,
                                       &OnAppOpenAdLoadComplete,
                                       &OnAppOpenAdLoadFailed};
      // Compared when the answer is handled, not when the load began, since a show may have
      // started a newer request in between.
      const bool current = generation == m.appOpenGeneration_;
      if (error || !ad) {
        LoadAdError e = error.value_or(LoadAdError{});
        FailOrFallBack(m, slot, tier, current, std::to_string(e.code), e.message, OnFailed,
                       [OnSuccess, OnFailed, generation](AdsManager& mm, AdTier next) {
                         mm.LoadAppOpenAdAt(next, OnSuccess, OnFailed, true, generation);
                       });
        return;
      }
      TakeLoaded(m, slot, ad, tier, current, OnSuccess);
    });
  });
}

void AdsManager::ShowAppOpenAd(Callback OnClose) { ShowAppOpenAdAt(std::move(OnClose), false); }

// afterLoad is true when the call comes from the success callback of the load this method started
// itself; it limits a request to one such load.
void AdsManager::ShowAppOpenAdAt(Callback OnClose, bool afterLoad) {
  LogDebug("=== ShowAppOpenAd Called ===");
  auto answer = [this](Callback cb) { Dispatch([cb](AdsManager&) { engine::Invoke(cb); }); };
  if (FullScreenAdOpen("AppOpen Ad")) return answer(std::move(OnClose));
  if (appOpenAd && appOpenAd->CanShowAd()) {
    const auto age = engine::Clock::Current().UtcNow() - appOpenLoadTime;
    LogDebug(Str("AppOpen Ad age: ", text::Minutes(age), " minutes (Max: ", maxAppOpenAdAge.count(), " minutes)"));
    if (age > maxAppOpenAdAge) {
      LogWarning("AppOpen Ad is too old, reloading...");
      // Unlike the interstitial, the old ad is destroyed at once instead of being left to the
      // load. If a load is already running, the call below is skipped and that load fills the
      // slot.
      DestroyAppOpenAds();
      isAppOpenAdLoaded = false;
      answer(std::move(OnClose));
      LoadAppOpenAdAt(AdTier::High, {}, {}, false, 0);
      return;
    }
    // As with the interstitial, both fields must be set before Show for the end handlers to
    // recognise the ad and find the callback.
    _OnAppOpenAdClose = std::move(OnClose);
    screenAd_ = appOpenAd;
    LogDebug(Str("Showing AppOpen Ad (", ToString(currentAppOpenAdTier), ")..."));
    appOpenAd->Show();
    return;
  }
  if (!appOpenAd) LogWarning("AppOpen Ad is null");
  else LogWarning("AppOpen Ad cannot be shown - CanShowAd returned false");
  DestroyAppOpenAds();
  isAppOpenAdLoaded = false;
  if (afterLoad) {
    // The ad just loaded for this request cannot show: loading again could go on for ever.
    answer(std::move(OnClose));
    return;
  }
  // Cleared even if a load is running: otherwise the load below would be skipped and OnClose would
  // not be called. The running request goes on under its older generation number.
  isAppOpenAdLoading = false;
  LogDebug("AppOpen ad is not ready, attempting to load and show...");
  engine::Ref<AdsManager> self = this;
  LoadAppOpenAdAt(
      AdTier::High,
      [self, OnClose] {
        if (self) self->ShowAppOpenAdAt(OnClose, true);
      },
      [OnClose] { engine::Invoke(OnClose); }, false, 0);
}

// Leaves the loading flag and the generation alone, so a running request still delivers its ad
// afterwards.
void AdsManager::DestroyAppOpenAds() {
  if (appOpenAd) {
    LogDebug("Destroying AppOpen Ad");
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  // Left set, the format would answer "already loaded" with no ad for the rest of the run.
  isAppOpenAdLoaded = false;
}

void AdsManager::AttachAppOpenHandlers(const std::shared_ptr<AppOpenAd>& ad) {
  engine::Ref<AdsManager> self = this;
  // The captureless lambda serves as the slot's reload and starts a new unchained request at High
  // after a show has ended.
  const AppOpenSlot slot{"AppOpen Ad", "Preloading next AppOpen Ad (trying HIGH first)...", &AdsManager::appOpenAd,
                         &AdsManager::isAppOpenAdLoaded, &AdsManager::screenAd_,
                         [](AdsManager& m) { m.LoadAppOpenAdAt(AdTier::High, {}, {}, false, 0); }};
  const detail::Post post = [self](std::function<void(AdsManager&)> fn) { Dispatch(self, std::move(fn)); };
  AttachAppOpenEnds(ad, slot, post);
  detail::AddEventLogs(*ad, "AppOpen Ad", post);
}

// ------------------------------------------------------------------------------------ resume ad

void AdsManager::LoadAppOpenResumeAd(Callback OnSuccess, Callback OnFailed) {
  // The simplest of the three loads: one ad ID, no tiers, no generation number and no shared
  // events, just the caller's two callbacks.
  LogDebug("=== LoadAppOpenResumeAd Called ===");
  if (!isInitialize_) {
    LogError("AppOpen Resume Ad Failed to load - SDK not initialized");
    engine::Invoke(OnFailed);
    return;
  }
  if (isAppOpenResumeAdLoaded) {
    LogWarning("AppOpen Resume Ad already loaded, skipping load request");
    engine::Invoke(OnSuccess);
    return;
  }
  if (isAppOpenResumeAdLoading) {
    LogWarning("AppOpen Resume Ad is currently loading, skipping duplicate request");
    return;
  }
  // Needs no null check: if both are null they compare equal, and if just the held ad is null, the
  // destroy call merely clears the loaded flag.
  if (appOpenResumeAd != screenAd_) DestroyAppOpenResumeAd();
  isAppOpenResumeAdLoading = true;
  LogDebug("Starting AppOpen Resume Ad load with ID: " + appOpenResumeAdId);
  engine::Ref<AdsManager> self = this;
  AppOpenAd::Load(appOpenResumeAdId, AdRequest{},
                  [self, OnSuccess, OnFailed](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error) {
                    Dispatch(self, [OnSuccess, OnFailed, ad, error](AdsManager& m) {
                      // Cleared before the result is examined, as there is no further tier to try
                      // and both outcomes end the request.
                      m.isAppOpenResumeAdLoading = false;
                      if (error || !ad) {
                        LoadAdError e = error.value_or(LoadAdError{});
                        m.LogError(Str("AppOpen Resume Ad Failed to load - Error Code: ", e.code,
                                       " | Message: ", e.message));
                        m.Dispatch([OnFailed](AdsManager&) { engine::Invoke(OnFailed); });
                        return;
                      }
                      // A replaced ad that is still on screen is left to its own end handlers,
                      // which hold a weak pointer to it and destroy it.
                      if (m.appOpenResumeAd && m.appOpenResumeAd != ad && m.appOpenResumeAd != m.screenAd_)
                        m.appOpenResumeAd->Destroy();
                      m.appOpenResumeAd = ad;
                      m.isAppOpenResumeAdLoaded = true;
                      m.appOpenResumeLoadTime = engine::Clock::Current().UtcNow();
                      m.LogDebug("Registering AppOpen Resume Ad event handlers");
                      m.AttachResumeHandlers(ad);
                      m.LogSuccess("AppOpen Resume Ad Loaded Successfully at " + text::Clock(m.appOpenResumeLoadTime));
                      m.Dispatch([OnSuccess](AdsManager&) { engine::Invoke(OnSuccess); });
                    });
                  });
}

void AdsManager::ShowAppOpenResumeAd(Callback OnClose) { ShowAppOpenResumeAdAt(std::move(OnClose), false); }

// Differs from the app-open show when a load is running: it answers at once instead of starting a
// second request, so this format needs no generation number.
void AdsManager::ShowAppOpenResumeAdAt(Callback OnClose, bool afterLoad) {
  LogDebug("=== ShowAppOpenResumeAd Called ===");
  auto answer = [this](Callback cb) { Dispatch([cb](AdsManager&) { engine::Invoke(cb); }); };
  if (FullScreenAdOpen("AppOpen Resume Ad")) return answer(std::move(OnClose));
  if (appOpenResumeAd && appOpenResumeAd->CanShowAd()) {
    const auto age = engine::Clock::Current().UtcNow() - appOpenResumeLoadTime;
    LogDebug(Str("AppOpen Resume Ad age: ", text::Minutes(age), " minutes"));
    // Shares the age limit of the app-open format, but measures from its own load time.
    if (age > maxAppOpenAdAge) {
      LogWarning("AppOpen Resume Ad is too old, reloading...");
      // The old ad stays held for the moment; the load below destroys it once past its checks.
      isAppOpenResumeAdLoaded = false;
      answer(std::move(OnClose));
      LoadAppOpenResumeAd();
      return;
    }
    // The same field the app-open format uses, as AttachAppOpenEnds reads the close callback from
    // there for both.
    _OnAppOpenAdClose = std::move(OnClose);
    screenAd_ = appOpenResumeAd;
    LogDebug("Showing AppOpen Resume Ad...");
    appOpenResumeAd->Show();
    return;
  }
  LogDebug("AppOpen Resume Ad not ready, attempting to load and show...");
  // A load already running would skip this request's callbacks, and an ad that cannot show
  // right after its load would load again for ever: both end the request here.
  if (isAppOpenResumeAdLoading || afterLoad) return answer(std::move(OnClose));
  // Left set, it would make the load report success at once with the same unusable ad, and the
  // request would end without a new one being fetched.
  isAppOpenResumeAdLoaded = false;
  engine::Ref<AdsManager> self = this;
  LoadAppOpenResumeAd(
      [self, OnClose] {
        // Passing true makes a second failure to show end the request instead of loading again.
        if (self) self->ShowAppOpenResumeAdAt(OnClose, true);
      },
      [OnClose] { engine::Invoke(OnClose); });
}

void AdsManager::DestroyAppOpenResumeAd() {
  if (appOpenResumeAd) {
    LogDebug("Destroying AppOpen Resume Ad");
    appOpenResumeAd->Destroy();
    appOpenResumeAd.reset();
  }
  isAppOpenResumeAdLoaded = false;
}

void AdsManager::AttachResumeHandlers(const std::shared_ptr<AppOpenAd>& ad) {
  engine::Ref<AdsManager> self = this;
  // Same end handling as app-open, but its own ad, flag and reload, so closing a resume ad refills
  // the resume slot and leaves the app-open one as it was.
  const AppOpenSlot slot{"AppOpen Resume Ad", "Preloading next AppOpen Resume Ad...", &AdsManager::appOpenResumeAd,
                         &AdsManager::isAppOpenResumeAdLoaded, &AdsManager::screenAd_,
                         [](AdsManager& m) { m.LoadAppOpenResumeAd(); }};
  const detail::Post post = [self](std::function<void(AdsManager&)> fn) { Dispatch(self, std::move(fn)); };
  AttachAppOpenEnds(ad, slot, post);
  detail::AddEventLogs(*ad, "AppOpen Resume Ad", post);
}

}  // namespace KestovarStudio::Ads
