/*
 * Checks how a show request ends for interstitial, app-open, resume and rewarded ads when the ad
 * cannot simply be shown: the show fails, the ad is too old, a load is running, another ad is on
 * screen, or the network refuses. The usual path is to load, settle, clear the recorded requests,
 * show, and then count callbacks and compare the new requests. Clearing comes between load and
 * show so that what remains was caused by the show. Further tests cover destroying ads, retrying
 * failed formats and an answer that carries no ad.
 */
#include <chrono>

#include "AdsManagerFixture.h"
#include "engine/core/Debug.h"

using namespace ads_manager_test;

namespace {

using FullScreenTest = AdsManagerTest;

// The caller must hear the close even though nothing was shown, since it may be waiting to go on.
TEST_F(FullScreenTest, InterstitialThatFailsToShowClosesOnceAndReloads) {
  UseProfile(R"({"units": {"interstitial-high": {"showError": {"code": 3, "message": "Not in foreground."}}}})");
  AdsManager* m = MakeManager();
  m->LoadInterstitialAd();
  Settle(1);
  adnetwork::AdNetwork::ClearLoadRequests();
  int closes = 0;
  m->ShowInterstitialAd([&] { ++closes; });
  Settle(2);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(Requests(), std::vector<std::string>{"interstitial-high"});
  EXPECT_TRUE(m->isInterstitialAdLoaded) << "a fresh ad for the next request";
  EXPECT_TRUE(log_->Contains("Interstitial Ad failed to show - Code: 3 | Message: Not in foreground."));
}

// Differs from the interstitial on purpose of the check: here a failed show leaves the caller's
// callback uncalled, yet the replacement is still loaded.
TEST_F(FullScreenTest, AppOpenThatFailsToShowCallsNothingAndReloadsFromHigh) {
  UseProfile(R"({"units": {"appopen-high": {"showError": {"code": 3, "message": "Not in foreground."}}}})");
  AdsManager* m = MakeManager();
  m->LoadAppOpenAd();
  Settle(1);
  adnetwork::AdNetwork::ClearLoadRequests();
  int closes = 0;
  m->ShowAppOpenAd([&] { ++closes; });
  // Four frames are enough for the failure to clear the flag, but too few for the replacement to
  // arrive. A longer wait would find the flag set again.
  Pump(4);
  EXPECT_FALSE(m->isAppOpenAdLoaded);
  Settle(2);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(Requests(), std::vector<std::string>{"appopen-high"});
  EXPECT_TRUE(m->isAppOpenAdLoaded);
}

TEST_F(FullScreenTest, AppOpenShowWhileLoadingStartsASecondLoadAndBothCallersHear) {
  UseProfile(R"({"defaults": {"countdownSeconds": 0.5, "closeAfterSeconds": 1}})");
  AdsManager* m = MakeManager();
  int firstSucceeded = 0, closes = 0;
  m->LoadAppOpenAd([&] { ++firstSucceeded; }, {});
  Pump();
  m->ShowAppOpenAd([&] { ++closes; });
  // The show does not join the load under way but asks for the high tier itself, inside the call.
  // Both loads share one loading flag, which must be down again at the end.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"appopen-high", "appopen-high"}));
  EXPECT_TRUE(m->isAppOpenAdLoading);
  Settle(4);
  EXPECT_EQ(firstSucceeded, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(m->isAppOpenAdLoaded) << "preloaded after the close";
  EXPECT_FALSE(m->isAppOpenAdLoading);
}

TEST_F(FullScreenTest, TooOldAdClosesWithoutShowingAndReloads) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to these plain function pointers, and inside them a load can use
    // its default arguments, which a pointer to member does not carry.
    void (*load)(AdsManager&);
    void (*show)(AdsManager&, AdsManager::Callback);
    const char* unit;
  };
  const Case cases[] = {
      {"interstitial", [](AdsManager& m) { m.LoadInterstitialAd(); },
       [](AdsManager& m, AdsManager::Callback cb) { m.ShowInterstitialAd(cb); }, "interstitial-high"},
      {"app-open", [](AdsManager& m) { m.LoadAppOpenAd(); },
       [](AdsManager& m, AdsManager::Callback cb) { m.ShowAppOpenAd(cb); }, "appopen-high"},
      {"resume", [](AdsManager& m) { m.LoadAppOpenResumeAd(); },
       [](AdsManager& m, AdsManager::Callback cb) { m.ShowAppOpenResumeAd(cb); }, "resume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    AdsManager* m = MakeManager();
    c.load(*m);
    Settle(1);
    // Moves the fake clock without running a frame, so the ad ages by an hour while no game time
    // passes.
    clock_->Advance(std::chrono::minutes(61));
    adnetwork::AdNetwork::ClearLoadRequests();
    int closes = 0;
    c.show(*m, [&] { ++closes; });
    EXPECT_EQ(closes, 0) << "never inside the call";
    Settle(1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(adnetwork::AdNetwork::ShowingAdUnitId(), "");
    EXPECT_EQ(Requests(), std::vector<std::string>{c.unit});
  }
}

TEST_F(FullScreenTest, InterstitialShowWhileLoadingClosesInALaterFrame) {
  AdsManager* m = MakeManager();
  m->LoadInterstitialAd();
  int closes = 0;
  m->ShowInterstitialAd([&] { ++closes; });
  EXPECT_EQ(closes, 0);
  Pump(2);
  EXPECT_EQ(closes, 1);
  // Unlike the app-open format, an interstitial show that meets a running load adds no request of
  // its own.
  EXPECT_EQ(Requests().size(), 1u);
}

// One full-screen ad at a time: a second show is answered at once, and the ad on screen and
// the waiting ad are both left as they were.
TEST_F(FullScreenTest, ShowWhileAnotherAdIsOnScreenAnswersWithoutTouchingEither) {
  // The reward comes after 1 s and the close after 3 s, which leaves the rewarded ad on screen
  // long enough for the second show to collide with it.
  UseProfile(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 3}})");
  AdsManager* m = MakeManager();
  m->LoadRewardAd();
  m->LoadInterstitialAd();
  Settle(1);
  std::vector<bool> rewarded;
  m->ShowRewardedAd([&](bool earned) { rewarded.push_back(earned); });
  Pump(3);
  ASSERT_EQ(adnetwork::AdNetwork::ShowingAdUnitId(), "rewarded-high");
  int closes = 0;
  m->ShowInterstitialAd([&] { ++closes; });
  Pump(2);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(m->isInterstitialAdLoaded) << "kept for a later request";
  // Outlasts the 3 s close. The rewarded caller still gets true, so the refused interstitial did
  // not disturb the show.
  Settle(4);
  EXPECT_EQ(rewarded, std::vector<bool>{true});
  m->ShowInterstitialAd([&] { ++closes; });
  Pump(3);
  EXPECT_EQ(adnetwork::AdNetwork::ShowingAdUnitId(), "interstitial-high");
}

// An ad the network will not show must not keep the format "loaded" for ever, nor make a
// show request load again and again.
TEST_F(FullScreenTest, UnshowableAdsEndTheRequestAndAreReplaced) {
  UseProfile(R"({"defaults": {"canShowAd": false}})");
  AdsManager* m = MakeManager();
  int closes = 0;
  m->ShowAppOpenAd([&] { ++closes; });
  m->ShowAppOpenResumeAd([&] { ++closes; });
  m->ShowInterstitialAd([&] { ++closes; });
  std::vector<bool> answers;
  m->ShowRewardedAd([&](bool earned) { answers.push_back(earned); });
  Settle(6);
  EXPECT_EQ(closes, 3);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_LE(Requests().size(), 10u) << "bounded: " << Requests().size();
  // The bound above would miss a slow loop; comparing the count across three more seconds catches
  // one.
  const auto before = Requests().size();
  Settle(3);
  EXPECT_EQ(Requests().size(), before) << "nothing goes on loading";
}

TEST_F(FullScreenTest, ResumeShowWhileItsLoadRunsStillCloses) {
  AdsManager* m = MakeManager();
  m->LoadAppOpenResumeAd();
  int closes = 0;
  m->ShowAppOpenResumeAd([&] { ++closes; });
  Settle(1);
  EXPECT_EQ(closes, 1);
  // The close came from the show request alone: the load was neither cancelled nor its ad used up.
  EXPECT_TRUE(m->IsAppOpenResumeAdLoaded());
}

TEST_F(FullScreenTest, DestroyClearsTheLoadedFlagSoTheNextLoadLoads) {
  AdsManager* m = MakeManager();
  m->LoadInterstitialAd();
  m->LoadAppOpenAd();
  Settle(1);
  m->DestroyInterstitialAd();
  m->DestroyAppOpenAds();
  EXPECT_FALSE(m->isInterstitialAdLoaded);
  EXPECT_FALSE(m->isAppOpenAdLoaded);
  // A flag left set would make the next load answer as already loaded, without a request. With the
  // record empty, the two ids below prove that real loads were made.
  adnetwork::AdNetwork::ClearLoadRequests();
  m->LoadInterstitialAd();
  m->LoadAppOpenAd();
  Settle(1);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"interstitial-high", "appopen-high"}));
  EXPECT_TRUE(m->interstitialAd && m->appOpenAd);
}

TEST_F(FullScreenTest, RetryFailedAdsStartsOnlyIdleFormats) {
  // Rewarded is left out, so it fills and stands for a format that needs no retry, while the other
  // two fail on all three tiers.
  UseProfile(R"({"units": {"interstitial-high": {"fill": false}, "interstitial-mid": {"fill": false},
                           "interstitial": {"fill": false}, "appopen": {"fill": false},
                           "appopen-high": {"fill": false}, "appopen-mid": {"fill": false}}})");
  AdsManager* m = MakeManager();
  m->LoadRewardAd();
  m->LoadInterstitialAd();
  m->LoadAppOpenAd();
  Settle();
  adnetwork::AdNetwork::ClearLoadRequests();
  log_->Clear();
  m->RetryFailedAds();
  // Read without running a frame: RetryFailedAds asks for the ads inside the call, interstitial
  // first, each again from its high tier.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"interstitial-high", "appopen-high"}));
  EXPECT_TRUE(log_->Contains("[AdsManager] Retried 2 ad(s)"));
  EXPECT_FALSE(log_->Contains("Retrying Reward Ad"));

  UseProfile("{}");
  Settle();
  log_->Clear();
  m->RetryFailedAds();
  // The count covers every line with the manager's prefix, so an extra retry message would fail
  // here even if the expected text were present.
  EXPECT_EQ(log_->Count("[AdsManager]"), 2) << log_->Dump();
  EXPECT_TRUE(log_->Contains("[AdsManager] No failed ads to retry - all ads are either loaded or loading"));
}

// The high tier answers with neither an ad nor an error, so the log line has nothing to print for
// code and message. The chain must still move on to mid and succeed once.
TEST_F(FullScreenTest, InterstitialEmptyAnswerFallsThroughLikeAnError) {
  UseProfile(R"({"units": {"interstitial-high": {"emptyAnswer": true}}})");
  AdsManager* m = MakeManager();
  int ok = 0;
  m->LoadInterstitialAd([&] { ++ok; }, {});
  Settle(2);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"interstitial-high", "interstitial-mid"}));
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(log_->Contains("Interstitial Ad (High) Failed to load - Error Code:  | Message: "));
}

}  // namespace
