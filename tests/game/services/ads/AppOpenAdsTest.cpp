/*
 * Checks when the app-open scheduler starts an ad, on a return to the app or at SDK ready, and how
 * an attempt ends. A resume passes the switch, session and overlay gates, then takes a guard,
 * isAttemptingShow, that is freed by the ad's close, a failed load or a 30 s failsafe. Each
 * attempt gets a generation number so that a late callback cannot end a newer one. The order of
 * creation matters: a scheduler made before the manager hears the ready event, one made after it
 * does not.
 */
#include <gtest/gtest.h>

#include <string>

#include "AdsManagerFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/economy/PlayerStats.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/ads/AppOpenAds.h"

using namespace ads_manager_test;
using engine::Application;
using engine::GameObject;
using engine::LogLevel;

namespace {

// The app-open ad stays on screen until the test closes it (or never closes).
constexpr const char* kStayingAds = R"({"defaults": {"closeAfterSeconds": null}})";
// The ad closes itself, so an attempt can end through its close callback.
constexpr const char* kClosingAds = R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})";
// Loads end without an ad, so an attempt ends before the show step.
constexpr const char* kNoFill = R"({"defaults": {"fill": false}})";
// The load succeeds but the show fails, which leaves the attempt without a close callback.
constexpr const char* kShowFails =
    R"({"defaults": {"showError": {"code": 3, "message": "Not in foreground."}}})";

class AppOpenAdsTest : public AdsManagerTest {
 protected:
  // Switches on, session limit 1 reached, an initialised manager, then the scheduler (made
  // after the manager's ready event, so the first-screen ad stays out of the way).
  void Build(const char* profile, int appOpenState = 1, int sessionLimit = 1, int session = 1) {
    config_ = GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
    config_->SetEnabled(false);  // no fetch: the switches are the test's
    config_->NetAppopenState = appOpenState;
    config_->NetAppOpenAdSessionLimit = sessionLimit;
    // Removes any stored session number before the test sets its own.
    engine::PlayerPrefs::DeleteKey("Session");
    PlayerStats::SetCurrentSession(session);
    UseProfile(profile);
    manager_ = MakeManager();
    appOpen_ = GameObject::Create("AppOpenAds")->AddComponent<AppOpenAds>();
    Pump();
  }

  // A fresh engine (and log) for the next row of a table.
  void Restart() {
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    log_->Clear();
  }

  // The pump between the two changes lets the loss of focus be handled before the return, so the
  // scheduler sees a real trip away.
  void Resume() {
    Application::SetFocus(false);
    Pump();
    Application::SetFocus(true);
  }

  // With position 0, rfind can match only at the start, so this is a prefix test: "appopen-high"
  // would count, "my-appopen" would not.
  bool AppOpenOnScreen() const { return adnetwork::AdNetwork::ShowingAdUnitId().rfind("appopen", 0) == 0; }

  AdsConfig* config_ = nullptr;
  AdsManager* manager_ = nullptr;
  AppOpenAds* appOpen_ = nullptr;
};

TEST_F(AppOpenAdsTest, ResumeShowsOnlyWhenEveryGateIsOpen) {
  struct Case {
    const char* name;
    int state, limit, session;
    bool canShow;
    bool shows;
  };
  // The switch must be exactly 1, the session must have reached the limit and canShowAppOpen must
  // be true. With a limit of 3, session 5 shows and session 2 does not; an equal session, as in 1
  // and 1, passes.
  const Case cases[] = {
      {"all open", 1, 1, 1, true, true},
      {"session above limit", 1, 3, 5, true, true},
      {"switch off", 0, 1, 1, true, false},
      {"switch not exactly 1", 2, 1, 1, true, false},
      {"session below limit", 1, 3, 2, true, false},
      {"overlay flow running", 1, 1, 1, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Restart();
    Build(kStayingAds, k.state, k.limit, k.session);
    appOpen_->canShowAppOpen = k.canShow;
    Resume();
    Settle(3);
    EXPECT_EQ(AppOpenOnScreen(), k.shows);
    // The ad stays open under this profile, so an attempt that passed the gates still holds the
    // guard here.
    EXPECT_EQ(appOpen_->isAttemptingShow, k.shows);
    // A closed gate stops the resume before it asks the network for an ad.
    EXPECT_EQ(Requests().empty(), !k.shows);
  }
}

TEST_F(AppOpenAdsTest, ResumeWaitsForTheAppToSettle) {
  Build(kStayingAds);
  Resume();
  // The checks at 0.4 s and about 0.6 s after the resume bracket the settling delay. Changing that
  // delay beyond either bound breaks this test.
  Settle(0.4);
  EXPECT_FALSE(appOpen_->isAttemptingShow);
  Settle(0.2);
  EXPECT_TRUE(appOpen_->isAttemptingShow);
}

TEST_F(AppOpenAdsTest, RestoreWithPauseAndFocusIsOneResume) {
  Build(kStayingAds);
  Application::SetFocus(false);
  Application::SetPause(true);
  Pump();
  // Both return signals arrive without a pump between them. One generation and no "already in
  // progress" line show that they were merged into one resume, not that the guard turned the
  // second away.
  Application::SetPause(false);
  Application::SetFocus(true);
  Settle(3);
  EXPECT_EQ(appOpen_->showAttemptGeneration, 1);
  EXPECT_FALSE(log_->Contains("Show already in progress"));
}

// The ad's screen pauses the app while it shows (as on a phone); its close is no resume.
TEST_F(AppOpenAdsTest, ReturnFromAnAdScreenStartsNoNewAd) {
  Build(R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2, "pauseApp": true}})");
  Resume();
  Settle(2);
  ASSERT_TRUE(AppOpenOnScreen());
  EXPECT_TRUE(Application::isPaused());
  // Ten seconds cover the ad's close, the end of the pause and the settling delay, so an attempt
  // caused by the ad's own pause would have raised the generation.
  Settle(10);
  EXPECT_FALSE(AppOpenOnScreen());
  EXPECT_FALSE(appOpen_->isAttemptingShow);
  EXPECT_EQ(appOpen_->showAttemptGeneration, 1);
  // A real trip to the background afterwards still counts.
  Resume();
  Settle(1);
  EXPECT_EQ(appOpen_->showAttemptGeneration, 2);
}

// The attempt is still loading its ad when the app comes back a second time.
TEST_F(AppOpenAdsTest, ResumeDuringAnAttemptIsIgnored) {
  Build(R"({"defaults": {"loadDelaySeconds": 5, "closeAfterSeconds": null}})");
  Resume();
  // The two waits add up to about 2 s, less than the 5 s load delay, so the first attempt is still
  // loading when the second resume is handled.
  Settle(1);
  ASSERT_TRUE(appOpen_->isAttemptingShow);
  Resume();
  Settle(1);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[AppOpenAds] Show already in progress, ignoring duplicate call"));
  EXPECT_EQ(appOpen_->showAttemptGeneration, 1);
  EXPECT_EQ(appOpen_->showAttemptCount, 1);
}

TEST_F(AppOpenAdsTest, CloseAndLoadFailureEndTheAttempt) {
  struct Case {
    const char* name;
    const char* profile;
    bool showsAd;
  };
  const Case cases[] = {{"ad closes", kClosingAds, true}, {"every tier fails", kNoFill, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Restart();
    Build(k.profile);
    appOpen_->ShowAppOpenAd();
    EXPECT_TRUE(appOpen_->isAttemptingShow);
    // Far below the 30 s failsafe, so a free guard here is the work of the close or load-failure
    // callback.
    Settle(5);
    // This line belongs to the show step. The row where the load fails ends before it.
    EXPECT_EQ(log_->Contains("=== ShowAppOpenAd Called ==="), k.showsAd);
    EXPECT_FALSE(appOpen_->isAttemptingShow);
    EXPECT_EQ(appOpen_->showAttemptCount, 0);
    EXPECT_FALSE(log_->Contains("Failsafe triggered"));
    // Idle again: the next call starts a new attempt.
    appOpen_->ShowAppOpenAd();
    EXPECT_EQ(appOpen_->showAttemptGeneration, 2);
  }
}

// Neither a failed show nor a load request that finds another load running calls back.
TEST_F(AppOpenAdsTest, FailsafeFreesTheGuardAfterThirtySeconds) {
  struct Case {
    const char* name;
    const char* profile;
    bool loadRunning;
  };
  const Case cases[] = {
      {"show fails", kShowFails, false},
      {"load already running", R"({"defaults": {"loadDelaySeconds": 100}})", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Restart();
    Build(k.profile);
    // Occupies the loader first. Its 100 s delay outlasts the test, so the attempt's own load
    // request gets no answer.
    if (k.loadRunning) manager_->LoadAppOpenAd();
    appOpen_->ShowAppOpenAd();
    // The waits of 29 s and 1.5 s bracket the failsafe: the guard is held at 29 s and free by 30.5
    // s.
    Settle(29);
    EXPECT_TRUE(appOpen_->isAttemptingShow);
    Settle(1.5);
    EXPECT_FALSE(appOpen_->isAttemptingShow);
    EXPECT_EQ(appOpen_->showAttemptCount, 0);
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[AppOpenAds] Failsafe triggered - OnClose never fired after 30s"));
  }
}

TEST_F(AppOpenAdsTest, CloseOfAnEarlierAttemptIsStale) {
  Build(kShowFails);
  appOpen_->ShowAppOpenAd();
  Settle(31);  // the failsafe frees the guard
  appOpen_->ShowAppOpenAd();
  ASSERT_EQ(appOpen_->showAttemptGeneration, 2);
  // Plays a late close from attempt 1 while attempt 2 runs. The numbers differ, so the guard must
  // stay with attempt 2; without the comparison a third attempt could start beside it.
  appOpen_->OnShowAttemptFinished(1);
  EXPECT_TRUE(log_->Contains("[AppOpenAds] Ignoring stale callback from an earlier attempt generation"));
  EXPECT_TRUE(appOpen_->isAttemptingShow);
  // The running attempt's own failsafe still ends it.
  Settle(31);
  EXPECT_FALSE(appOpen_->isAttemptingShow);
}

TEST_F(AppOpenAdsTest, AttemptLimitAbortsTheCycle) {
  Build(kStayingAds);
  // Set by hand to reach the limit without that many attempts. The aborted call resets the count
  // to 0, so a later cycle can start, and uses up no generation.
  appOpen_->showAttemptCount = AppOpenAds::MAX_SHOW_ATTEMPTS;
  appOpen_->ShowAppOpenAd();
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[AppOpenAds] Max show attempts reached, aborting this cycle"));
  EXPECT_EQ(appOpen_->showAttemptCount, 0);
  EXPECT_EQ(appOpen_->showAttemptGeneration, 0);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(AppOpenAdsTest, AlreadyShownThisRunStopsTheAttempt) {
  Build(kStayingAds);
  PlayerStats::isAppOpenAdsShown = true;
  appOpen_->ShowAppOpenAd();
  // The flag is static, so it is put back right after the call and cannot carry over into another
  // test.
  PlayerStats::isAppOpenAdsShown = false;
  EXPECT_FALSE(appOpen_->isAttemptingShow);
  EXPECT_TRUE(Requests().empty());
}

// The first-screen ad ignores the switch, the session limit and the guard, and is decided once.
TEST_F(AppOpenAdsTest, FirstScreenAdAtSdkReadyIsDecidedOnce) {
  struct Case {
    const char* name;
    const char* profile;
    bool shows;
  };
  const Case cases[] = {{"shown and closed", kClosingAds, true}, {"load fails", kNoFill, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Restart();
    auto* config = GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
    config->SetEnabled(false);
    config->NetAppopenState = 0;
    // Created before the manager, unlike in Build, so that the scheduler is there to hear the
    // ready event.
    appOpen_ = GameObject::Create("AppOpenAds")->AddComponent<AppOpenAds>();
    UseProfile(k.profile);
    manager_ = MakeManager(false);
    manager_->InitializeAdmobSkd();
    ASSERT_TRUE(PumpUntil([this] { return manager_->hasShownAppOpenInFirstScreen(); }, 1000));
    EXPECT_EQ(log_->Contains("=== ShowAppOpenAd Called ==="), k.shows);
    EXPECT_FALSE(appOpen_->isAttemptingShow);
    // With the list emptied, the second ready event, raised by hand, must cause no request. This
    // holds for the failed load as well: a failure also counts as the decision.
    adnetwork::AdNetwork::ClearLoadRequests();
    AdsManager::OnAdmobSdkInit.Invoke();
    Settle(3);
    EXPECT_TRUE(Requests().empty());
  }
}

TEST_F(AppOpenAdsTest, DisabledSchedulerIgnoresSdkReady) {
  appOpen_ = GameObject::Create("AppOpenAds")->AddComponent<AppOpenAds>();
  // Disabled before the manager is made, so it is already off when the ready event comes. The
  // first-screen decision is then left open, not marked as done.
  appOpen_->SetEnabled(false);
  UseProfile(kClosingAds);
  manager_ = MakeManager();
  Settle(3);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(manager_->hasShownAppOpenInFirstScreen());
}

}  // namespace
