/*
 * Drives three banner formats of AdsManager through one set of parameterised tests. A table of
 * member pointers stands in for the method names, so a test body calls (m->*k.load) and reads
 * (m->*k.view) without knowing which format it has. Tests build a manager through the fixture,
 * swap the network profile where loads have to fail, run frames, and then compare recorded load
 * requests, callback counters and the manager's own fields. The retry tests measure game time by
 * turning seconds into frames with steppedDt. A separate test at the end checks log texts.
 */
#include "AdsManagerFixture.h"
#include "engine/core/Time.h"
#include "sdk/ads/BannerView.h"

using namespace ads_manager_test;
using adnetwork::AdPosition;

namespace {

// One row per banner format. The pointers are to members and hold no manager, so each test binds
// them to the manager it has just made. The unit is the id prefix and must match the ids set in
// FillIds: "mrect" stands for "mrect-high", "mrect-mid" and "mrect".
struct Kind {
  const char* name;
  const char* unit;
  void (AdsManager::*load)(AdPosition, AdsManager::Callback, AdsManager::Callback);
  void (AdsManager::*show)();
  void (AdsManager::*hide)();
  void (AdsManager::*destroy)();
  std::shared_ptr<adnetwork::BannerView> AdsManager::*view;
  std::int32_t AdsManager::*retryCount;
};

const Kind kKinds[] = {
    {"Standard", "banner", &AdsManager::LoadBannerAd, &AdsManager::ShowBannerAd, &AdsManager::HideBannerAd,
     &AdsManager::DestroyBannerAd, &AdsManager::bannerView, &AdsManager::standardBannerRetryCount},
    {"MediumRectangle", "mrect", &AdsManager::LoadMediumRectangleBannerAd, &AdsManager::ShowMediumRectangleBannerAd,
     &AdsManager::HideMediumRectangleBannerAd, &AdsManager::DestroyMediumRectangleBannerAd, &AdsManager::mRectBanner,
     &AdsManager::mediumRectangleRetryCount},
    {"Adaptive", "adaptive", &AdsManager::LoadAdaptiveBannerAd, &AdsManager::ShowAdaptiveBannerAd,
     &AdsManager::HideAdaptiveBannerAd, &AdsManager::DestroyAdaptiveBannerAd, &AdsManager::addaptiveBanner,
     &AdsManager::adaptiveBannerRetryCount},
};

class BannerTest : public AdsManagerTest, public testing::WithParamInterface<Kind> {
 protected:
  // Makes the current format's three ids fail while other units keep their defaults. The zero load
  // delay keeps a failing round short, so the time between rounds is almost entirely the retry
  // wait.
  void AllTiersFail() {
    const std::string u = GetParam().unit;
    UseProfile(engine::Str(R"({"defaults": {"loadDelaySeconds": 0}, "units": {")", u, R"(-high": {"fill": false}, ")",
                           u, R"(-mid": {"fill": false}, ")", u, R"(": {"fill": false}}})"));
  }
};

TEST_P(BannerTest, WishesMadeBeforeTheLoadAreAppliedWhenItLoads) {
  const Kind& k = GetParam();
  struct Case {
    const char* name;
    std::vector<bool> calls;  // true: show, false: hide
    bool visible;
  };
  const Case cases[] = {
      {"nothing asked", {}, false},
      {"shown", {true}, true},
      {"shown then hidden", {true, false}, false},
      {"hidden then shown", {false, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    // The fixture's constructor turned lockstep on once, before this restart, so each case turns
    // it on again.
    adnetwork::AdNetwork::SetLockstep(true);
    AdsManager* m = MakeManager();
    // These calls run before any load exists, so the manager has to remember them. The last one
    // wins: {true, false} must end hidden.
    for (bool show : c.calls) (m->*(show ? k.show : k.hide))();
    (m->*k.load)(AdPosition::TopLeft, {}, {});
    Settle(1);
    auto view = m->*k.view;
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_EQ(view->IsVisible(), c.visible);
  }
}

TEST_P(BannerTest, ShowAndHideAfterTheLoadSwitchTheView) {
  const Kind& k = GetParam();
  AdsManager* m = MakeManager();
  (m->*k.load)(AdPosition::TopLeft, {}, {});
  Settle(1);
  (m->*k.show)();
  EXPECT_TRUE((m->*k.view)->IsVisible());
  (m->*k.hide)();
  EXPECT_FALSE((m->*k.view)->IsVisible());
}

TEST_P(BannerTest, SecondLoadKeepsOneViewAndSucceedsAtOnce) {
  const Kind& k = GetParam();
  AdsManager* m = MakeManager();
  int first = 0, second = 0;
  (m->*k.load)(AdPosition::TopLeft, [&] { ++first; }, {});
  (m->*k.load)(AdPosition::TopLeft, [&] { ++second; }, {});
  // Checked before any frame has run: the second caller is answered inside its call, while the
  // first still waits for the network.
  EXPECT_EQ(second, 1);
  Settle(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_P(BannerTest, BeforeTheSdkIsReadyFailsAtOnceWithoutRetry) {
  const Kind& k = GetParam();
  AdsManager* m = MakeManager(false);
  int failed = 0;
  (m->*k.load)(AdPosition::TopLeft, {}, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  // Initialising after the failure matters: a retry left waiting could now load, and the 70 s
  // below outlast the 60 s wait, so it would show up in the requests.
  m->InitializeAdmobSkd();
  Pump(static_cast<int>(70 / eng().steppedDt));
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(m->*k.retryCount, 0);
}

// Three tiers at once, then the whole chain again 60 s of game time after each total failure,
// three times; then one OnFailed and the count back at 0.
TEST_P(BannerTest, RetryChainRunsThreeMoreRoundsSixtySecondsApartThenGivesUp) {
  const Kind& k = GetParam();
  AllTiersFail();
  AdsManager* m = MakeManager();
  int failed = 0, succeeded = 0;
  std::vector<double> roundStarts;
  size_t seen = 0;
  const double start = engine::Time::Elapsed();
  (m->*k.load)(AdPosition::TopLeft, [&] { ++succeeded; }, [&] { ++failed; });
  for (int i = 0; i < static_cast<int>(250 / eng().steppedDt); ++i) {
    auto requests = Requests();
    // A round asks for three tiers, so requests 0, 3, 6 and 9 open rounds. Looking before Pump
    // dates the first one at the start, not a frame late.
    for (; seen < requests.size(); ++seen)
      if (seen % 3 == 0) roundStarts.push_back(engine::Time::Elapsed() - start);
    Pump();
  }
  // One first round and three retries, three tiers each: 4 * 3 = 12. The waits take about 180 s of
  // the 250 s run, which leaves room for a fourth retry to be noticed.
  EXPECT_EQ(Requests().size(), 12u);
  ASSERT_EQ(roundStarts.size(), 4u);
  EXPECT_LT(roundStarts[0], 0.01);
  for (int r = 1; r < 4; ++r) {
    EXPECT_GE(roundStarts[r] - roundStarts[r - 1], 60.0) << r;
    // The half second above 60 leaves room for the frames the failed tiers take before the wait
    // begins.
    EXPECT_LT(roundStarts[r] - roundStarts[r - 1], 60.5) << r;
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(succeeded, 0);
  EXPECT_EQ(m->*k.retryCount, 0);
  EXPECT_FALSE(m->*k.view);
}

TEST_P(BannerTest, SuccessOnASecondRetryResetsTheCount) {
  const Kind& k = GetParam();
  AllTiersFail();
  AdsManager* m = MakeManager();
  int succeeded = 0;
  (m->*k.load)(AdPosition::TopLeft, [&] { ++succeeded; }, {});
  // The count goes up when a round has failed, before its retry loads. At 2, six requests have
  // been made; the new profile lets the next one fill on the high tier, which makes seven.
  PumpUntil([&] { return m->*k.retryCount == 2; }, 10000);
  UseProfile("{}");
  PumpUntil([&] { return succeeded > 0; }, 10000);
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(m->*k.retryCount, 0);
  EXPECT_EQ(Requests().size(), 7u);
}

TEST_P(BannerTest, DestroyWhileARetryWaitsCancelsIt) {
  const Kind& k = GetParam();
  AllTiersFail();
  AdsManager* m = MakeManager();
  int calls = 0;
  (m->*k.load)(AdPosition::TopLeft, [&] { ++calls; }, [&] { ++calls; });
  PumpUntil([&] { return m->*k.retryCount == 1; });
  Pump(2);
  (m->*k.destroy)();
  EXPECT_EQ(m->*k.retryCount, 0);
  // Long enough for two retry waits. Both callbacks share one counter, so 0 means that destroying
  // told the caller neither success nor failure.
  Pump(static_cast<int>(130 / eng().steppedDt));
  EXPECT_EQ(Requests().size(), 3u);
  EXPECT_EQ(calls, 0);
}

// A load asked for while a retry waits takes the chain over at once (no second chain beside
// it), and the earlier caller still hears how it ends.
TEST_P(BannerTest, LoadWhileARetryWaitsLoadsNowInPlaceOfTheRetry) {
  const Kind& k = GetParam();
  AllTiersFail();
  AdsManager* m = MakeManager();
  int first = 0, second = 0;
  (m->*k.load)(AdPosition::TopLeft, [&] { ++first; }, {});
  PumpUntil([&] { return m->*k.retryCount == 1; });
  Pump(2);
  UseProfile("{}");
  (m->*k.load)(AdPosition::TopLeft, [&] { ++second; }, {});
  Settle(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // Outlasts the wait of the retry that was replaced. Four requests are the three failed tiers and
  // the one that filled.
  Pump(static_cast<int>(70 / eng().steppedDt));
  EXPECT_EQ(Requests().size(), 4u) << "the retry did not load a second view";
  EXPECT_TRUE((m->*k.view)->IsLoaded());
}

// The name becomes part of the test name, so it has to be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, BannerTest, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, BannerTextsNameTheirKind) {
  AdsManager* m = MakeManager();
  m->ShowMediumRectangleBannerAd();
  m->LoadBannerAd(AdPosition::TopLeft);
  m->LoadBannerAd(AdPosition::TopLeft);
  Settle(1);
  EXPECT_TRUE(log_->Contains("[AdsManager] === LoadBannerAd Called === Tier: High | Position: TopLeft"));
  EXPECT_TRUE(log_->Contains("[AdsManager] Starting Standard Banner Ad load with High ID: banner-high"));
  EXPECT_TRUE(log_->Contains("[AdsManager] ⚠ Banner Ad already loaded, skipping load request"));
  EXPECT_TRUE(log_->Contains("[AdsManager] Keeping Standard Banner Ad hidden (default state)"));
  EXPECT_TRUE(log_->Contains(
      "[AdsManager] ⚠ Medium Rectangle Banner Ad not loaded yet - will show automatically when loaded"));
}

}  // namespace
