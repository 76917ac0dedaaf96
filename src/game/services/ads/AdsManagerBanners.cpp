// The banner side of the ad manager: three kinds that share one set of steps, each over its
// own fields and texts (BannerSlot).
#include "engine/core/Debug.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/BannerView.h"

namespace KestovarStudio::Ads {

using engine::Str;
using namespace adnetwork;

// Binds one banner kind's fields, texts and id getter together, so that the shared load, show,
// hide and destroy steps can serve all three kinds. The state members are references into the
// manager: assigning through a slot changes the manager's own field, and a slot must not outlive
// it. Deferred steps therefore capture only the kind and call Slot again when they run.
struct AdsManager::BannerSlot {
  std::shared_ptr<BannerView>& view;
  bool& showWish;
  bool& showing;
  bool& hidden;
  std::int32_t& retryCount;
  engine::RoutineHandle& retryRoutine;
  BannerChain& chain;
  // Member function that picks the kind's ad unit id for a tier; LoadBanner calls it on the
  // manager as (this->*k.id)(tier).
  const std::string& (AdsManager::*id)(AdTier) const;
  std::string_view name;         // "Standard Banner Ad"
  std::string_view loadName;     // "LoadBannerAd"
  std::string_view notInitText;  // the standard banner says just "Banner Ad" in these two
  std::string_view viewExistsText;
  // Called for each new view rather than stored as a size, so the adaptive size is worked out
  // afresh at every load.
  AdSize (*size)();
};

namespace {
// Wraps the width argument, because the slot's size pointer takes a function without parameters.
AdSize Adaptive() { return AdSize::AnchoredAdaptive(AdSize::FullWidth); }
}  // namespace

// The initialisers are positional and must follow BannerSlot's field order. The wish, showing and
// hidden flags are all bool&, so swapping two of them would still compile and mix up the states.
// The bannerChains_ index equals the enum value, and a kind outside the enum falls to the standard
// banner.
AdsManager::BannerSlot AdsManager::Slot(BannerKind kind) {
  switch (kind) {
    case BannerKind::MediumRectangle:
      return {mRectBanner, shouldShowMediumRectangleOnLoad, isMediumRectangleShowing, isMediumRectangleHidden,
              mediumRectangleRetryCount, mediumRectangleRetryCoroutine, bannerChains_[1],
              &AdsManager::GetMediumRectangleBannerAdId, "Medium Rectangle Banner Ad", "LoadMediumRectangleBannerAd",
              "Medium Rectangle Banner Ad Failed to load - SDK not initialized",
              "Medium Rectangle Banner Ad already loaded, skipping load request", &AdSize::MediumRectangle};
    case BannerKind::Adaptive:
      return {addaptiveBanner, shouldShowAdaptiveOnLoad, isAdaptiveShowing, isAdaptiveHidden,
              adaptiveBannerRetryCount, adaptiveBannerRetryCoroutine, bannerChains_[2],
              &AdsManager::GetAdaptiveBannerAdId, "Adaptive Banner Ad", "LoadAdaptiveBannerAd",
              "Adaptive Banner Ad Failed to load - SDK not initialized",
              "Adaptive Banner Ad already loaded, skipping load request", &Adaptive};
    case BannerKind::Standard:
    default:
      return {bannerView, shouldShowBannerOnLoad, isStandardBannerShowing, isStandardBannerHidden,
              standardBannerRetryCount, standardBannerRetryCoroutine, bannerChains_[0], &AdsManager::GetBannerAdId,
              "Standard Banner Ad", "LoadBannerAd", "Banner Ad Failed to load - SDK not initialized",
              "Banner Ad already loaded, skipping load request", &AdSize::Banner};
  }
}

// ------------------------------------------------------------------------------------ public

void AdsManager::LoadBannerAd(AdPosition position, Callback OnSuccess, Callback OnFailed) {
  // A caller's request enters at High with chained false, which lets it take over a retry that is
  // still waiting.
  LoadBanner(BannerKind::Standard, AdTier::High, position, std::move(OnSuccess), std::move(OnFailed), false);
}
void AdsManager::ShowBannerAd() { ShowBanner(BannerKind::Standard); }
void AdsManager::HideBannerAd() { HideBanner(BannerKind::Standard); }
void AdsManager::DestroyBannerAd() { DestroyBanner(BannerKind::Standard); }
engine::Routine AdsManager::RetryLoadBannerAdAfterDelay(AdPosition position, Callback OnSuccess, Callback OnFailed) {
  // Skips straight to the delayed step: after the wait the load starts at High and counts as part
  // of a chain already under way.
  return RetryBannerAfterDelay(BannerKind::Standard, position, std::move(OnSuccess), std::move(OnFailed));
}

void AdsManager::LoadMediumRectangleBannerAd(AdPosition position, Callback OnSuccess, Callback OnFailed) {
  // Same steps over the medium rectangle's own view, flags, retry count and chain, so its loads
  // and retries run independently of the other kinds.
  LoadBanner(BannerKind::MediumRectangle, AdTier::High, position, std::move(OnSuccess), std::move(OnFailed), false);
}
void AdsManager::ShowMediumRectangleBannerAd() { ShowBanner(BannerKind::MediumRectangle); }
void AdsManager::HideMediumRectangleBannerAd() { HideBanner(BannerKind::MediumRectangle); }
void AdsManager::DestroyMediumRectangleBannerAd() { DestroyBanner(BannerKind::MediumRectangle); }
engine::Routine AdsManager::RetryLoadMediumRectangleBannerAdAfterDelay(AdPosition position, Callback OnSuccess,
                                                                      Callback OnFailed) {
  return RetryBannerAfterDelay(BannerKind::MediumRectangle, position, std::move(OnSuccess), std::move(OnFailed));
}

void AdsManager::LoadAdaptiveBannerAd(AdPosition position, Callback OnSuccess, Callback OnFailed) {
  LoadBanner(BannerKind::Adaptive, AdTier::High, position, std::move(OnSuccess), std::move(OnFailed), false);
}
void AdsManager::ShowAdaptiveBannerAd() { ShowBanner(BannerKind::Adaptive); }
void AdsManager::HideAdaptiveBannerAd() { HideBanner(BannerKind::Adaptive); }
void AdsManager::DestroyAdaptiveBannerAd() { DestroyBanner(BannerKind::Adaptive); }
engine::Routine AdsManager::RetryLoadAdaptiveBannerAdAfterDelay(AdPosition position, Callback OnSuccess,
                                                               Callback OnFailed) {
  return RetryBannerAfterDelay(BannerKind::Adaptive, position, std::move(OnSuccess), std::move(OnFailed));
}

// ------------------------------------------------------------------------------------ steps

void AdsManager::LoadBanner(BannerKind kind, AdTier tier, AdPosition position, Callback OnSuccess, Callback OnFailed,
                            bool chained) {
  BannerSlot k = Slot(kind);
  LogDebug(Str("=== ", k.loadName, " Called === Tier: ", ToString(tier), " | Position: ", adnetwork::ToString(position)));
  // Refused before any state changes: OnFailed runs inside this call and no retry is scheduled.
  if (!isInitialize_) {
    LogError(k.notInitText);
    engine::Invoke(OnFailed);
    return;
  }
  // The view is stored as soon as it is created, so this also catches a request made while the
  // first load is still running. It keeps each kind to one view at a time.
  if (k.view) {
    LogWarning(k.viewExistsText);
    engine::Invoke(OnSuccess);
    return;
  }
  if (!chained && k.retryRoutine) {
    // A request while a retry waits would start a second chain beside it: it takes the
    // waiting one over now instead, and both callers hear how it ends.
    StopRoutine(k.retryRoutine);
    k.retryRoutine = {};
    // Joins two callbacks into one that runs the older first; if either is empty the other is
    // returned alone. With A waiting in the chain and B passed in now, the load's end calls A,
    // then B. The retry count is left as it is, so a takeover during the wait for retry 2 of 3
    // still leaves one retry.
    auto both = [](Callback a, Callback b) -> Callback {
      if (!a) return b;
      if (!b) return a;
      return [a, b] {
        a();
        b();
      };
    };
    OnSuccess = both(k.chain.onSuccess, std::move(OnSuccess));
    OnFailed = both(k.chain.onFailed, std::move(OnFailed));
  }
  // Kept in the chain as well as in the handlers below, so that a later request can find and join
  // them if this one ends up waiting for a retry.
  k.chain.onSuccess = OnSuccess;
  k.chain.onFailed = OnFailed;
  // The failure handler compares this copy with the chain's current epoch; DestroyBanner raises
  // that epoch, which makes reports of the old request drop out.
  const long long epoch = k.chain.epoch;
  const std::string& id = (this->*k.id)(tier);
  LogDebug(Str("Starting ", k.name, " load with ", ToString(tier), " ID: ", id));
  auto view = std::make_shared<BannerView>(id, k.size(), position);
  k.view = view;
  // Views start shown; one nobody asked to see stays off screen while it loads.
  if (!k.showWish && !k.showing) view->Hide();
  LogDebug(Str("Registering ", k.name, " event handlers"));
  engine::Ref<AdsManager> self = this;
  // The handlers are stored in the view itself, so capturing a shared_ptr to it there would form a
  // cycle and keep the view alive for ever.
  std::weak_ptr<BannerView> weak = view;
  view->OnAdLoaded.Add([self, weak, kind, tier, OnSuccess] {
    Dispatch(self, [weak, kind, tier, OnSuccess](AdsManager& m) { m.OnBannerLoaded(kind, weak.lock(), tier, OnSuccess); });
  });
  view->OnAdLoadFailed.Add([self, weak, kind, tier, position, OnSuccess, OnFailed, epoch](LoadAdError e) {
    Dispatch(self, [=](AdsManager& m) {
      if (m.Slot(kind).chain.epoch != epoch) return;
      m.OnBannerLoadFailed(kind, weak.lock(), tier, position, e, OnSuccess, OnFailed);
    });
  });
  const std::string name(k.name);
  view->OnAdPaid.Add([self, name](AdValue v) {
    Dispatch(self, [name, v](AdsManager& m) { m.LogDebug(Str(name, " Paid - Value: ", v.value, " ", v.currencyCode)); });
  });
  auto logOnly = [self](std::string line) {
    return [self, line] { Dispatch(self, [line](AdsManager& m) { m.LogDebug(line); }); };
  };
  view->OnAdImpressionRecorded.Add(logOnly(name + " impression recorded"));
  view->OnAdClicked.Add(logOnly(name + " clicked"));
  view->OnAdFullScreenContentOpened.Add(logOnly(name + " full screen content opened"));
  view->OnAdFullScreenContentClosed.Add(logOnly(name + " full screen content closed"));
  // Comes last, once all handlers are attached, so that no report of this load can be missed.
  view->LoadAd(AdRequest{});
}

void AdsManager::OnBannerLoaded(BannerKind kind, std::shared_ptr<BannerView> view, AdTier tier, Callback OnSuccess) {
  BannerSlot k = Slot(kind);
  if (!view || k.view != view) return;  // destroyed or replaced since it reported
  LogSuccess(Str(k.name, " (", ToString(tier), ") Loaded Successfully - Ready to show"));
  k.retryCount = 0;
  currentBannerAdTier = tier;
  // Either flag counts: the wish is set by a show call made before any view existed, showing by
  // one made while this view was still loading.
  if (k.showWish || k.showing) {
    LogDebug(Str("Showing/Maintaining ", k.name, " visibility"));
    view->Show();
    k.hidden = false;
    k.showing = true;
    k.showWish = false;
  } else {
    LogDebug(Str("Keeping ", k.name, " hidden (default state)"));
    view->Hide();
    k.showing = false;
    k.hidden = true;
  }
  // Drops the stored callbacks so a later request cannot join them again, but keeps the epoch: the
  // step dispatched below must still match it unless a destroy comes in between.
  const long long epoch = k.chain.epoch;
  k.chain = BannerChain{{}, {}, epoch};
  Dispatch([kind, OnSuccess, epoch](AdsManager& m) {
    BannerSlot s = m.Slot(kind);
    if (s.chain.epoch != epoch) return;
    if (s.retryRoutine) m.StopRoutine(s.retryRoutine);
    s.retryRoutine = {};
    engine::Invoke(OnSuccess);
  });
}

void AdsManager::OnBannerLoadFailed(BannerKind kind, std::shared_ptr<BannerView> view, AdTier tier,
                                    AdPosition position, LoadAdError error, Callback OnSuccess, Callback OnFailed) {
  BannerSlot k = Slot(kind);
  if (!view || k.view != view) return;
  LogError(Str(k.name, " (", ToString(tier), ") Failed to load - Error Code: ", error.code, " | Message: ", error.message));
  const long long epoch = k.chain.epoch;
  // The waterfall step: a failed High goes to Mid and a failed Mid to Normal, with the same
  // callbacks and position. The failed view stays held until the dispatched step runs, so a
  // request arriving in that gap does not start a second chain.
  if (tier != AdTier::Normal) {
    const AdTier next = GetNextTier(tier);
    LogDebug(Str("Attempting to load ", k.name, " with ", ToString(next), " as fallback..."));
    Dispatch([kind, view, next, position, OnSuccess, OnFailed, epoch](AdsManager& m) {
      BannerSlot s = m.Slot(kind);
      if (s.chain.epoch != epoch || s.view != view) return;  // destroyed meanwhile: the chain ends
      view->Destroy();
      // Must be cleared before LoadBanner, which stops at a held view and would report success
      // instead of trying the next tier.
      s.view.reset();
      // Passing chained as true matters here: the callbacks are already in the chain, and an
      // unchained call that found a retry handle would join them to themselves and run each twice.
      m.LoadBanner(kind, next, position, OnSuccess, OnFailed, true);
    });
    return;
  }
  view->Destroy();
  k.view.reset();
  k.showWish = false;
  // Reached only when Normal has failed. The count goes 0, 1, 2, 3, and at 3 the chain gives up:
  // the first pass plus three retries makes four passes of three tiers, at most twelve loads. A
  // success, a destroy or giving up sets it back to 0.
  if (k.retryCount < MAX_RETRY_ATTEMPTS) {
    ++k.retryCount;
    LogDebug(Str(k.name, " - All tiers failed. Scheduling retry ", k.retryCount, "/", MAX_RETRY_ATTEMPTS, " in ",
                 RETRY_DELAY_SECONDS, " seconds..."));
    Dispatch([kind, position, OnSuccess, OnFailed, epoch](AdsManager& m) {
      BannerSlot s = m.Slot(kind);
      if (s.chain.epoch != epoch) return;
      if (s.retryRoutine) m.StopRoutine(s.retryRoutine);
      // The handle is kept so that a new request, a success or a destroy can stop the wait.
      s.retryRoutine = m.StartRoutine(m.RetryBannerAfterDelay(kind, position, OnSuccess, OnFailed));
    });
  } else {
    LogError(Str(k.name, " - Max retry attempts (", MAX_RETRY_ATTEMPTS, ") reached. Giving up."));
    k.retryCount = 0;
    k.chain = BannerChain{{}, {}, epoch};
    Dispatch([OnFailed](AdsManager&) { engine::Invoke(OnFailed); });
  }
}

// Parameters are taken by value because the coroutine frame copies them; references to the
// caller's objects could dangle by the time the wait ends.
engine::Routine AdsManager::RetryBannerAfterDelay(BannerKind kind, AdPosition position, Callback OnSuccess,
                                                  Callback OnFailed) {
  co_await engine::WaitForSeconds{RETRY_DELAY_SECONDS};
  LogDebug(Str(Slot(kind).name, " - Retrying load (attempt ", Slot(kind).retryCount, "/", MAX_RETRY_ATTEMPTS, ")..."));
  // Starts over at High. When the failure step started this routine, retryRoutine still refers to
  // it, so an unchained call here could stop the very routine that is running.
  LoadBanner(kind, AdTier::High, position, OnSuccess, OnFailed, true);
}

// With a view held, the showing flag carries the request, even if the ad has yet to arrive;
// without one, only the wish is recorded, and OnBannerLoaded reads it.
void AdsManager::ShowBanner(BannerKind kind) {
  BannerSlot k = Slot(kind);
  if (k.view) {
    LogDebug(Str("Showing ", k.name, " (", ToString(currentBannerAdTier), ")"));
    k.view->Show();
    k.hidden = false;
    k.showing = true;
    k.showWish = false;
  } else {
    LogWarning(Str(k.name, " not loaded yet - will show automatically when loaded"));
    k.showWish = true;
  }
}

void AdsManager::HideBanner(BannerKind kind) {
  BannerSlot k = Slot(kind);
  if (k.view) {
    LogDebug(Str("Hiding ", k.name));
    k.view->Hide();
    k.showing = false;
    k.hidden = true;
  } else {
    LogWarning(Str(k.name, " not loaded yet - ensuring it stays hidden when loaded"));
  }
  // Cleared in both cases: a view that is still loading may carry a wish made before it was
  // created, and OnBannerLoaded would otherwise show it again.
  k.showWish = false;
}

void AdsManager::DestroyBanner(BannerKind kind) {
  BannerSlot k = Slot(kind);
  if (k.view) {
    LogDebug(Str("Destroying ", k.name));
    k.view->Destroy();
    k.view.reset();
    k.showing = false;
    k.hidden = true;
    k.showWish = false;
  }
  // Runs without a view too, since a chain waiting between retries holds none and would otherwise
  // load again after the destroy.
  if (k.retryRoutine) StopRoutine(k.retryRoutine);
  k.retryRoutine = {};
  k.retryCount = 0;
  // Whatever of the chain is still on its way to the main thread ends here too.
  k.chain = BannerChain{{}, {}, k.chain.epoch + 1};
}

}  // namespace KestovarStudio::Ads
