/*
 * Tests the loading chain that rewarded, interstitial and app-open ads share, and then the
 * rewarded show, the threading and the log texts. The shared tests take a format row, and some
 * also a row saying which tiers fill; they reach methods and flags through member pointers. A load
 * walks from the high tier to mid to plain until one fills, then runs the caller's callback and
 * raises the format's event. Network answers change the manager's state on the main thread, so
 * tests must run frames before they look at results. Loops that restart the engine must turn
 * lockstep on again before making the next manager.
 */
#include <chrono>

#include "AdsManagerFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "sdk/ads/FullScreenAds.h"

using namespace ads_manager_test;
using engine::LogLevel;

namespace {

// The parts of a full-screen format the shared waterfall tests need.
struct Format {
  const char* name;
  const char* unit;  // id prefix: "<unit>-high", "<unit>-mid", "<unit>"
  void (AdsManager::*load)(AdsManager::Callback, AdsManager::Callback);
  bool AdsManager::*loaded;
  bool AdsManager::*loading;
  AdTier AdsManager::*tier;
  // The two events are static members of AdsManager, so plain pointers reach them and a test can
  // subscribe without going through a manager.
  engine::Event<>* complete;
  engine::Event<>* failed;
};

// Resume ads have no row: FillIds gives them a single id, so they have no tiers to walk.
const Format kFormats[] = {
    {"Rewarded", "rewarded", &AdsManager::LoadRewardAd, &AdsManager::isRewardedAdLoaded,
     &AdsManager::isRewardedAdLoading, &AdsManager::currentRewardedAdTier, &AdsManager::OnRewardedAdLoadComplete,
     &AdsManager::OnRewardedAdLoadFailed},
    {"Interstitial", "interstitial", &AdsManager::LoadInterstitialAd, &AdsManager::isInterstitialAdLoaded,
     &AdsManager::isInterstitialAdLoading, &AdsManager::currentInterstitialAdTier,
     &AdsManager::OnInterstitialAdLoadComplete, &AdsManager::OnInterstitialAdLoadFailed},
    {"AppOpen", "appopen", &AdsManager::LoadAppOpenAd, &AdsManager::isAppOpenAdLoaded,
     &AdsManager::isAppOpenAdLoading, &AdsManager::currentAppOpenAdTier, &AdsManager::OnAppOpenAdLoadComplete,
     &AdsManager::OnAppOpenAdLoadFailed},
};

// Which of a format's tiers fill, and how the request must end.
struct Waterfall {
  const char* name;
  bool highFills, midFills;
  bool plainFills;
  // How many tiers are asked for, counted from high: if high fails and mid fills, that is 2.
  int requests;
  bool succeeds;
  // The tier that filled. It is compared only when the load succeeds, so its value in a failing
  // row has no effect.
  AdTier tier;
};

const Waterfall kWaterfalls[] = {
    {"HighFills", true, true, true, 1, true, AdTier::High},
    {"MidFills", false, true, true, 2, true, AdTier::Mid},
    {"PlainFills", false, false, true, 3, true, AdTier::Normal},
    {"AllFail", false, false, false, 3, false, AdTier::Normal},
};

// Each format meets each waterfall: 3 * 4 = 12 tests.
class WaterfallTest : public AdsManagerTest,
                      public testing::WithParamInterface<std::tuple<Format, Waterfall>> {};

TEST_P(WaterfallTest, WalksTiersAndEndsOnce) {
  const auto& [f, w] = GetParam();
  const std::string u = f.unit;
  // The parameter f hides the outer Format f; here it just says whether the tier fills.
  auto fill = [](bool f) { return f ? std::string(R"({"fill": true})") : std::string(R"({"fill": false})"); };
  // The plain tier fails with a network error, not a missing fill, so the AllFail row takes both
  // sorts of failure through the same chain.
  const std::string plain = w.plainFills ? fill(true) : R"({"loadError": {"code": 2, "message": "Network error."}})";
  UseProfile(engine::Str(R"({"units": {")", u, R"(-high": )", fill(w.highFills), R"(, ")", u, R"(-mid": )",
                         fill(w.midFills), R"(, ")", u, R"(": )", plain, "}}"));
  AdsManager* m = MakeManager();
  // Both callbacks and both events write to one list. That fixes their order and also exposes a
  // second ending, which would make the list longer.
  std::vector<std::string> order;
  auto s1 = f.complete->Subscribe([&] { order.push_back("complete"); });
  auto s2 = f.failed->Subscribe([&] { order.push_back("failed"); });
  (m->*f.load)([&] { order.push_back("success"); }, [&] { order.push_back("fail"); });
  // The flag has to be up as soon as the call returns, before any frame, because it is what turns
  // away a second request.
  EXPECT_TRUE(m->*f.loading);
  Settle();

  std::vector<std::string> expected = {u + "-high", u + "-mid", u};
  // Cuts the full walk to the tiers that should be asked for: with 2 requests, high and mid
  // remain.
  expected.resize(w.requests);
  EXPECT_EQ(Requests(), expected);
  // The caller's callback comes before the event in both outcomes, so listeners to the event run
  // after the caller has been told.
  const std::vector<std::string> ending =
      w.succeeds ? std::vector<std::string>{"success", "complete"} : std::vector<std::string>{"fail", "failed"};
  EXPECT_EQ(order, ending);
  EXPECT_EQ(m->*f.loaded, w.succeeds);
  EXPECT_FALSE(m->*f.loading);
  if (w.succeeds) {
    EXPECT_EQ(m->*f.tier, w.tier);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WaterfallTest, testing::Combine(testing::ValuesIn(kFormats), testing::ValuesIn(kWaterfalls)),
                         [](const auto& info) {
                           // Joins the two names, as in "RewardedMidFills", which keeps each
                           // combination's test name unique.
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

class FormatTest : public AdsManagerTest, public testing::WithParamInterface<Format> {};

TEST_P(FormatTest, BeforeTheSdkIsReadyFailsInsideTheCall) {
  const Format& f = GetParam();
  AdsManager* m = MakeManager(false);
  std::vector<std::string> order;
  auto s = f.failed->Subscribe([&] { order.push_back("failed"); });
  (m->*f.load)([&] { order.push_back("success"); }, [&] { order.push_back("fail"); });
  // No frame has run yet, so the failure and its event both come from inside the load call. The
  // later wait shows that no request follows afterwards.
  EXPECT_EQ(order, (std::vector<std::string>{"fail", "failed"}));
  Settle(1);
  EXPECT_TRUE(Requests().empty());
}

TEST_P(FormatTest, SecondRequestWhileLoadingGetsNothingAndAlreadyLoadedAnswersAtOnce) {
  const Format& f = GetParam();
  AdsManager* m = MakeManager();
  int first = 0, second = 0, completes = 0;
  auto s = f.complete->Subscribe([&] { ++completes; });
  (m->*f.load)([&] { ++first; }, {});
  (m->*f.load)([&] { ++second; }, [&] { ++second; });
  Settle();
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);

  // With the ad already there, a load succeeds before it returns. The event stays at one, so
  // listeners cannot count on it for each successful call.
  int third = 0;
  (m->*f.load)([&] { ++third; }, {});
  EXPECT_EQ(third, 1) << "answered inside the call";
  Settle(1);
  EXPECT_EQ(completes, 1) << "no event for an ad already loaded";
}

// While a failed tier falls through to the next, the request is still under way: a request made
// in that gap must not start a second chain and take the first one's callbacks away.
TEST_P(FormatTest, RequestDuringTierFallThroughDoesNotStealTheChain) {
  const Format& f = GetParam();
  const std::string u = f.unit;
  UseProfile(engine::Str(R"({"defaults": {"loadDelaySeconds": 0}, "units": {")", u, R"(-high": {"fill": false}}})"));
  AdsManager* m = MakeManager();
  int first = 0, second = 0;
  (m->*f.load)([&] { ++first; }, {});
  // Asks again after each frame until mid has been requested. The test therefore hits the gap
  // between the high tier's failure and the mid request without knowing which frame it falls in.
  while (Requests().size() < 2) {
    Pump();
    (m->*f.load)([&] { ++second; }, [&] { ++second; });
  }
  Settle(1);
  EXPECT_EQ(Requests(), (std::vector<std::string>{u + "-high", u + "-mid"}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------ threads

TEST_F(AdsManagerTest, ReportOnTheNetworkThreadTouchesNothingUntilTheMainThreadRunsIt) {
  // Undoes the fixture's lockstep so that the report runs on the network's thread. From the load
  // on, Step and Flush are called one at a time instead of through Pump, to look at the state
  // between them.
  adnetwork::AdNetwork::SetLockstep(false);
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0}})");
  AdsManager* m = MakeManager();
  bool succeeded = false;
  m->LoadRewardAd([&] { succeeded = true; }, {});
  Step();                          // the load falls due and is handed to the network's thread
  adnetwork::AdNetwork::Flush();   // ... which has run the report when this returns
  EXPECT_TRUE(m->isRewardedAdLoading);
  EXPECT_FALSE(m->isRewardedAdLoaded);
  EXPECT_FALSE(m->rewardedAd);
  Step();  // the report, on the main thread
  EXPECT_TRUE(m->isRewardedAdLoaded);
  EXPECT_FALSE(m->isRewardedAdLoading);
  EXPECT_FALSE(succeeded) << "state comes first, the caller's callback a frame later";
  Step();
  EXPECT_TRUE(succeeded);
}

TEST_F(AdsManagerTest, SdkInitialisationRaisesItsEventOnceOnTheMainThread) {
  auto* m = MakeManager(false);
  int raised = 0;
  auto s = AdsManager::OnAdmobSdkInit.Subscribe([&] { ++raised; });
  m->InitializeAdmobSkd();
  m->InitializeAdmobSkd();
  // Two calls in a row and still not ready: the answer arrives in a later frame. The event count
  // of 1 shows that the second call did not lead to a second announcement.
  EXPECT_FALSE(m->IsInitialize());
  Settle(1);
  EXPECT_TRUE(m->IsInitialize());
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(log_->Contains("[AdsManager] Adapter: StandInAdapter | Status: Ready | Description: "));
}

TEST_F(AdsManagerTest, SecondManagerDestroysItselfAndTheFirstStaysInstance) {
  AdsManager* first = MakeManager();
  auto* go = engine::GameObject::Create("AdsManager");
  // A Ref tests false once its component is destroyed, while a raw pointer would dangle. The
  // duplicate removes itself while being added, so the check needs no frame in between.
  engine::Ref<AdsManager> second = go->AddComponent<AdsManager>();
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(log_->Contains("[AdsManager] Duplicate instance destroyed"));
}

// ------------------------------------------------------------------------------------ rewarded show

TEST_F(AdsManagerTest, RewardEarnedAndClosedAnswersTrueThenPreloadsFromHigh) {
  // The order of the two times decides the result: the countdown ends at 1 s and earns the reward,
  // then the ad closes at 2 s.
  UseProfile(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})");
  AdsManager* m = MakeManager();
  m->LoadRewardAd();
  Settle(1);
  // Drops the first load from the record, so the single id found later belongs to the preload that
  // follows the close.
  adnetwork::AdNetwork::ClearLoadRequests();
  std::vector<bool> answers;
  m->ShowRewardedAd([&](bool earned) { answers.push_back(earned); });
  EXPECT_TRUE(answers.empty());
  Settle(4);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(Requests(), std::vector<std::string>{"rewarded-high"});
  EXPECT_TRUE(log_->Contains("Reward Granted - Type: Reward | Amount: 1"));
}

TEST_F(AdsManagerTest, RewardedShowEndsWithExactlyOneAnswer) {
  struct Case {
    const char* name;
    const char* unit;  // the "rewarded-high" unit's settings
    bool earned;
  };
  // Three ways to end without a reward: the ad closes at 1 s of a 5 s countdown, the countdown
  // ends but the unit gives nothing, or the ad never appears. Each must answer false exactly once.
  const Case cases[] = {
      {"closed before the countdown", R"({"countdownSeconds": 5, "closeAfterSeconds": 1})", false},
      {"no reward", R"({"reward": false, "countdownSeconds": 1, "closeAfterSeconds": 2})", false},
      {"show fails", R"({"showError": {"code": 3, "message": "Not in foreground."}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    // Puts the settings on the high tier alone, which is the one that fills and is then shown.
    UseProfile(engine::Str(R"({"units": {"rewarded-high": )", c.unit, "}}"));
    AdsManager* m = MakeManager();
    m->LoadRewardAd();
    Settle(1);
    std::vector<bool> answers;
    m->ShowRewardedAd([&](bool earned) { answers.push_back(earned); });
    Settle(4);
    EXPECT_EQ(answers, std::vector<bool>{c.earned});
    EXPECT_TRUE(m->isRewardedAdLoaded) << "the next ad was loaded after the show ended";
  }
}

TEST_F(AdsManagerTest, RewardedAgeLimitIsSixtyMinutesInclusive) {
  for (int extraSeconds : {0, 1}) {
    SCOPED_TRACE(extraSeconds);
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    AdsManager* m = MakeManager();
    m->LoadRewardAd();
    Settle(1);
    // The clock is moved by hand after the load was answered, so the ad is exactly 3600 s old in
    // the first pass and 3601 s in the second. That puts the two passes on either side of the
    // limit.
    clock_->Advance(std::chrono::minutes(60) + std::chrono::seconds(extraSeconds));
    adnetwork::AdNetwork::ClearLoadRequests();
    std::vector<bool> answers;
    m->ShowRewardedAd([&](bool earned) { answers.push_back(earned); });
    if (extraSeconds == 0) {
      EXPECT_TRUE(log_->Contains("[AdsManager] Reward Ad age: 60.00 minutes (Max: 60 minutes)"));
      EXPECT_EQ(adnetwork::AdNetwork::ShowingAdUnitId(), "");
      // Even a valid ad does not appear inside the call; the show takes effect within the next two
      // frames.
      Pump(2);
      EXPECT_EQ(adnetwork::AdNetwork::ShowingAdUnitId(), "rewarded-high") << "shown";
    } else {
      EXPECT_TRUE(answers.empty()) << "never inside the call";
      Pump(2);
      EXPECT_EQ(answers, std::vector<bool>{false});
      EXPECT_EQ(Requests(), std::vector<std::string>{"rewarded-high"}) << "a fresh load";
      EXPECT_EQ(adnetwork::AdNetwork::ShowingAdUnitId(), "");
    }
  }
}

TEST_F(AdsManagerTest, ShowWithNothingLoadedLoadsThenShowsOrAnswersFalse) {
  for (bool fills : {true, false}) {
    SCOPED_TRACE(fills);
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    if (!fills) UseProfile(R"({"defaults": {"fill": false}})");
    else UseProfile(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})");
    AdsManager* m = MakeManager();
    std::vector<bool> answers;
    m->ShowRewardedAd([&](bool earned) { answers.push_back(earned); });
    // Five seconds cover the load and a show that closes after 2 s, or else the failure of all
    // three tiers. In both cases the one answer equals whether the ads fill.
    Settle(5);
    EXPECT_EQ(answers, std::vector<bool>{fills});
  }
}

TEST_F(AdsManagerTest, ShowWhileLoadingAnswersFalseLaterAndTheLoadGoesOn) {
  AdsManager* m = MakeManager();
  m->LoadRewardAd();
  std::vector<bool> answers;
  m->ShowRewardedAd([&](bool earned) { answers.push_back(earned); });
  EXPECT_TRUE(answers.empty());
  // The outcome is already settled when the show is called, but the answer is held back to a later
  // frame, so a caller never sees its callback run before the call returns.
  Pump(2);
  EXPECT_EQ(answers, std::vector<bool>{false});
  Settle(1);
  EXPECT_TRUE(m->isRewardedAdLoaded);
  // One request in total: the refused show neither restarted the load nor added another.
  EXPECT_EQ(Requests().size(), 1u);
}

// A caller that asks again from inside its own result callback (the overlay's "watch another").
TEST_F(AdsManagerTest, ShowFromInsideTheResultCallbackAnswersOnceEach) {
  UseProfile(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})");
  AdsManager* m = MakeManager();
  m->LoadRewardAd();
  Settle(1);
  std::vector<std::string> answers;
  // The inner show is made while the first one is still being answered. The manager must have let
  // go of the first callback by then, or one would replace the other or be called twice.
  m->ShowRewardedAd([&](bool earned) {
    answers.push_back(earned ? "first true" : "first false");
    m->ShowRewardedAd([&](bool again) { answers.push_back(again ? "second true" : "second false"); });
  });
  // Leaves time for two shows of 2 s each and the loads between them.
  Settle(10);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], "first true");
  // What the second show answers is left open, as it depends on whether the next ad was ready. The
  // test fixes only that there is one answer and that a further ad is there or on its way.
  EXPECT_TRUE(m->isRewardedAdLoaded || m->isRewardedAdLoading);
}

// A load request while the rewarded ad is on screen must leave the earned reward alone.
TEST_F(AdsManagerTest, LoadRequestDuringTheShowKeepsTheEarnedReward) {
  UseProfile(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 3}})");
  AdsManager* m = MakeManager();
  m->LoadRewardAd();
  Settle(1);
  std::vector<bool> answers;
  m->ShowRewardedAd([&](bool earned) { answers.push_back(earned); });
  // The grant flag goes up at 1 s and the ad stays until 3 s, so the load below falls between
  // earning the reward and reporting it. If the load reset the flag, the caller would get false.
  PumpUntil([&] { return m->rewardGrantStatus; });
  m->LoadRewardAd();
  Settle(4);
  EXPECT_EQ(answers, std::vector<bool>{true});
}

// ------------------------------------------------------------------------------------ logs

TEST_F(AdsManagerTest, WaterfallReportColoursLatenciesAndNamesTheWinner) {
  adnetwork::ResponseInfo info;
  // The latencies sit on both sides of each colour limit: 999 ms is green, 1000 and 2999 ms are
  // gold, 3000 ms is red. The colour follows the time alone, so B is gold although it failed.
  info.adapterResponses = {{"A", 999, std::nullopt},
                           {"B", 1000, adnetwork::AdError{3, "No fill.", "x"}},
                           {"C", 2999, std::nullopt},
                           {"D", 3000, std::nullopt}};
  info.loadedAdapterResponse = info.adapterResponses[0];
  EXPECT_EQ(AdsManager::AdapterTimingsText(&info),
            "<color=#00BFFF><b>---- Mediation & waterfall timings ----</b></color>\n"
            "<color=#FFFFFF><b>A</b></color> | <color=#00FF00>999 ms</color> | <color=#00FF00>SUCCESS</color>\n"
            "<color=#FFFFFF><b>B</b></color> | <color=#FFD700>1000 ms</color> | <color=#FF4444>FAILED (3: No fill.)</color>\n"
            "<color=#FFFFFF><b>C</b></color> | <color=#FFD700>2999 ms</color> | <color=#00FF00>SUCCESS</color>\n"
            "<color=#FFFFFF><b>D</b></color> | <color=#FF4444>3000 ms</color> | <color=#00FF00>SUCCESS</color>\n"
            "<color=#FFA500><b>🏆 WINNER -> A (999 ms)</b></color>\n");
  // Without a winner the closing line changes, and an empty adapter list leaves just the heading
  // above it.
  info.loadedAdapterResponse.reset();
  info.adapterResponses.clear();
  EXPECT_EQ(AdsManager::AdapterTimingsText(&info),
            "<color=#00BFFF><b>---- Mediation & waterfall timings ----</b></color>\n"
            "<color=#FF4444><b>❌ No adapter won this load (all failed)</b></color>\n");
  EXPECT_EQ(AdsManager::AdapterTimingsText(nullptr), "");
}

TEST_F(AdsManagerTest, WithDetailedLogsOffOnlyTheWaterfallReportIsWritten) {
  UseProfile(R"({"units": {"rewarded-high": {"fill": false}}})");
  AdsManager* m = MakeManager();
  m->enableDetailedLogs = false;
  log_->Clear();
  m->LoadRewardAd();
  Settle();
  // One report for the high tier that failed and one for the mid tier that filled. They carry no
  // [AdsManager] prefix, which is why the check below can demand that no prefixed line was
  // written.
  EXPECT_EQ(log_->Count("---- Mediation & waterfall timings ----"), 2) << log_->Dump();
  EXPECT_FALSE(log_->Contains("[AdsManager]")) << log_->Dump();
}

TEST_F(AdsManagerTest, LogLinesCarryPrefixMarksAndLevels) {
  UseProfile(R"({"units": {"rewarded-high": {"fill": false}}})");
  AdsManager* m = MakeManager();
  log_->Clear();
  m->LoadRewardAd();
  // The repeated call is there to provoke the duplicate warning checked below.
  m->LoadRewardAd();
  Settle();
  const auto lines = log_->Lines();
  // Compares the level and the whole text, so a right message at the wrong level, or with
  // something added to it, does not pass.
  auto has = [&](LogLevel level, const std::string& text) {
    for (const auto& l : lines)
      if (l.level == level && l.text == text) return true;
    return false;
  };
  EXPECT_TRUE(has(LogLevel::Info, "[AdsManager] === LoadRewardAd Called === Tier: High"));
  EXPECT_TRUE(has(LogLevel::Warning, "[AdsManager] ⚠ Reward Ad is currently loading, skipping duplicate request"));
  EXPECT_TRUE(has(LogLevel::Error,
                  "[AdsManager] ✗ Reward Ad (High) Failed to load - Error Code: 3 | Message: No fill. | Domain: "
                  "trainsim.ads"));
  EXPECT_TRUE(has(LogLevel::Info, "[AdsManager] Attempting to load Reward Ad with Mid as fallback..."));
  bool success = false;
  // The line ends in a time whose seconds are not fixed, so the text is matched at its start and
  // end instead of as a whole.
  for (const auto& l : lines)
    success |= l.text.rfind("<color=green>[AdsManager] ✓ Reward Ad (Mid) Loaded Successfully at 00:00:", 0) == 0 &&
               l.text.ends_with("</color>");
  EXPECT_TRUE(success) << log_->Dump();
}

TEST_F(AdsManagerTest, TiersAndIdsFollowTheTierRules) {
  AdsManager* m = MakeManager(false);
  EXPECT_EQ(AdsManager::GetNextTier(AdTier::High), AdTier::Mid);
  EXPECT_EQ(AdsManager::GetNextTier(AdTier::Mid), AdTier::Normal);
  // Normal is followed by itself, so code walking the tiers must stop on reaching Normal and
  // cannot wait for the tier to run out.
  EXPECT_EQ(AdsManager::GetNextTier(AdTier::Normal), AdTier::Normal);
  EXPECT_EQ(m->GetRewardedAdId(static_cast<AdTier>(7)), "rewarded") << "any other value is the plain id";
  EXPECT_EQ(m->GetAdaptiveBannerAdId(AdTier::Mid), "adaptive-mid");
  // Despite its name this call is a setter: it replaces the high id, and the getter returns the
  // new value at once.
  m->MediumRectanglebannerAdHighId1("remote");
  EXPECT_EQ(m->GetMediumRectangleBannerAdId(AdTier::High), "remote");
}

}  // namespace
