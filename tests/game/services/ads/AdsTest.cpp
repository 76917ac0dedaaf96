/*
 * Puts the ad overlay through rewarded and interstitial requests and checks the caller's
 * callbacks, the panel, the music and the app-open switch. The fixture builds a scene around an ad
 * manager whose network follows a JSON profile; a test may preload an ad, takes the overlay from
 * the popup accessor and sends a request counted in a Calls. It then pumps the engine until a
 * callback arrives and compares the end state. The manager, the audio manager and the app-open
 * scheduler are shared through fixture pointers, which a rebuild replaces, so table rows take
 * their overlay again after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "AdsManagerFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/BuiltInSounds.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/Popup.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AppOpenAds.h"

using namespace ads_manager_test;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using Overlay = kestovarstudio::Ads::Ads;

namespace {

// Every full-screen ad closes by itself 2 s after it opens; the reward comes at 1 s.
constexpr const char* kQuickAds = R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})";

// What the caller of one request saw.
struct Calls {
  int complete = 0;
  int failed = 0;
  // Waiting on the total ends the wait on either outcome, so a wrong callback fails the counts
  // that follow instead of running into a timeout.
  int total() const { return complete + failed; }
};

class AdsOverlayTest : public AdsManagerTest {
 protected:
  // Tests that need another profile call Rebuild, which replaces this scene.
  void SetUp() override { Build(kQuickAds); }

  // The scene an overlay runs in: its template, the menu music playing, the app-open
  // scheduler and an initialised ad manager playing `profile`.
  void Build(const char* profile) {
    // The overlay's template as the game registers it, reduced to what the overlay uses.
    engine::Resources::Register(Overlay::kTemplateName, [] {
      auto* root = GameObject::Create(Overlay::kTemplateName);
      auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
      // The raycaster starts disabled and the panel inactive, so Shown() is false until a request
      // opens the overlay.
      raycaster->SetEnabled(false);
      auto* overlay = root->AddComponent<Overlay>();
      auto* panel = GameObject::Create("Popup", root->transform());
      panel->SetActive(false);
      overlay->popup = panel;
      overlay->graphicRaycaster = raycaster;
      return root;
    });
    // The music has to be playing before a request comes, otherwise a flow that stops it could not
    // be told from one that leaves it alone. The source and clip are assigned before playback
    // starts.
    auto* audioObject = GameObject::Create("AudioManager");
    auto* music = audioObject->AddComponent<engine::AudioSource>();
    music->loop = true;
    audio_ = audioObject->AddComponent<AudioManager>();
    audio_->background = music;
    audio_->backgroundMusic = engine::BuiltInSounds::Get("MenuMusic");
    audio_->PlayBackgroundMusic();
    UseProfile(profile);
    manager_ = MakeManager();
    // The instance is static, so it is pointed at the manager this build has just made.
    AdsManager::Instance = manager_;
    // Made after the manager's ready event, which would show the first-screen app-open ad.
    appOpen_ = GameObject::Create("AppOpenAds")->AddComponent<AppOpenAds>();
  }

  // A fresh engine for the next row of a table.
  void Rebuild(const char* profile) {
    // Pointers a test took from the earlier scene must not be used after this. Lockstep is set
    // again before Build creates the next manager.
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    Build(profile);
  }

  // Goes through the popup accessor, as a caller in the game would, so the accessor is tested too.
  // Tests that destroy the overlay keep the result in a Ref.
  Overlay* TakeOverlay() {
    Overlay* o = Popup<Overlay>::Setup();
    EXPECT_TRUE(o);
    return o;
  }

  // The callbacks hold c by reference, so it has to outlive the flow or the overlay that stores
  // them.
  void Rewarded(Overlay* o, Calls& c, bool continueMusic = true) {
    o->ShowRewardedAd([&c] { ++c.complete; }, [&c] { ++c.failed; }, continueMusic);
  }
  void Interstitial(Overlay* o, Calls& c, bool continueMusic = true) {
    o->ShowInterstitialAd([&c] { ++c.complete; }, [&c] { ++c.failed; }, continueMusic);
  }

  // Needs the panel and its raycaster together. A false result means at least one of them is off.
  static bool Shown(const Overlay* o) { return o->popup->activeSelf() && o->graphicRaycaster->enabled(); }
  bool MusicPlays() const { return audio_->background->isPlaying(); }

  // Loads an ad of the format and waits until the manager holds it.
  void Preload(bool rewarded) {
    if (rewarded) manager_->LoadRewardAd();
    else manager_->LoadInterstitialAd();
    // The load ends over later frames, so the loaded flag is polled. Profiles without fill cannot
    // use this helper, as the flag would stay false and the assertion fail.
    ASSERT_TRUE(PumpUntil([&] { return rewarded ? manager_->isRewardedAdLoaded : manager_->isInterstitialAdLoaded; }));
  }

  AdsManager* manager_ = nullptr;
  AudioManager* audio_ = nullptr;
  AppOpenAds* appOpen_ = nullptr;
};

// ---------------------------------------------------------------- the three cases

TEST_F(AdsOverlayTest, RewardedLoadedAdShowsAtOnceAndTheRewardCallsOnComplete) {
  Preload(true);
  Overlay* o = TakeOverlay();
  Calls c;
  Rewarded(o, c);
  // Nothing has been pumped since the request, so these checks prove that the panel, the flow
  // flag, the app-open switch and the music change within the call itself.
  EXPECT_TRUE(log_->Contains("[Ads Popup] Case 1: Rewarded ad is already loaded - Showing immediately"));
  EXPECT_TRUE(Shown(o));
  EXPECT_TRUE(o->isShowingAd);
  EXPECT_FALSE(appOpen_->canShowAppOpen);
  EXPECT_FALSE(MusicPlays());
  ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
  // A further second gives a repeated callback time to show up in the counts below.
  Settle(1);
  EXPECT_EQ(c.complete, 1);
  EXPECT_EQ(c.failed, 0);
  EXPECT_FALSE(Shown(o));
  EXPECT_FALSE(o->isShowingAd);
  EXPECT_TRUE(log_->Contains("Rewarded ad completed - Reward granted: True"));
}

TEST_F(AdsOverlayTest, RewardedWhileLoadingWaitsForTheLoadThenShows) {
  manager_->LoadRewardAd();
  // Confirms that the load is still running; had it finished, the request would take the path for
  // a loaded ad.
  ASSERT_TRUE(manager_->isRewardedAdLoading);
  Overlay* o = TakeOverlay();
  Calls c;
  Rewarded(o, c);
  EXPECT_TRUE(log_->Contains("Case 2: Rewarded ad is loading. Subscribing to load events and waiting..."));
  // While the overlay waits it keeps the caller's callback in this field. The later check that it
  // is empty shows that the flow let go of it.
  EXPECT_TRUE(o->pendingOnComplete);
  EXPECT_TRUE(Shown(o));
  ASSERT_TRUE(PumpUntil([] { return GameObject::Find("AdCanvas/FullScreenAd") != nullptr; }));
  // The one request belongs to the load started by the test. A second would mean that the overlay
  // had begun a load of its own.
  EXPECT_EQ(Requests().size(), 1u) << "the overlay waited for the running load";
  ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
  EXPECT_EQ(c.complete, 1);
  EXPECT_EQ(c.failed, 0);
  EXPECT_FALSE(o->pendingOnComplete);
  EXPECT_TRUE(log_->Contains("Rewarded ad completed after wait - Reward granted: True"));
}

// No load is started beforehand, so the overlay has to start one itself before it can show
// anything.
TEST_F(AdsOverlayTest, RewardedWithNothingLoadedLoadsThenShows) {
  Overlay* o = TakeOverlay();
  Calls c;
  Rewarded(o, c);
  EXPECT_TRUE(log_->Contains("Case 3: Rewarded ad not loaded/loading - Attempting to load and show"));
  ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
  EXPECT_EQ(c.complete, 1);
  EXPECT_TRUE(log_->Contains("Rewarded ad shown and completed - Reward granted: True"));
}

TEST_F(AdsOverlayTest, RewardedEndingsThatCallOnFailed) {
  struct Case {
    const char* name;
    const char* profile;
    bool preloadRunning;  // a load is under way when the request comes
    std::size_t requests;  // loads asked of the network; 0: not counted (the manager reloads after a close)
    const char* logged;
  };
  // The first row closes at 1 s, before the reward due at 3 s. A load without fill costs three
  // network requests, so one failed load counts 3. With a load already running, its 3 requests and
  // the 3 of the single retry make 6.
  const Case cases[] = {
      {"closed before the reward", R"({"defaults": {"countdownSeconds": 3, "closeAfterSeconds": 1}})", false, 0,
       "Reward NOT granted - Invoking OnFailed callback"},
      {"no ad anywhere", R"({"defaults": {"fill": false}})", false, 3,
       "Rewarded ad failed to load in TryLoadAndShow - Proceeding without ad"},
      // The preload fails while the overlay waits: exactly one more full load, then OnFailed.
      {"running load fails, the retry too", R"({"defaults": {"fill": false}})", true, 6,
       "Rewarded ad failed to load during wait. Trying one more time..."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Rebuild(k.profile);
    // Cleared after the rebuild, so the expected line can come only from this row's load and
    // request.
    log_->Clear();
    // Starts the load without waiting. Preload would wait for a loaded flag that this profile
    // cannot set.
    if (k.preloadRunning) manager_->LoadRewardAd();
    Overlay* o = TakeOverlay();
    Calls c;
    Rewarded(o, c, false);
    ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
    Settle(1);
    EXPECT_EQ(c.failed, 1);
    EXPECT_EQ(c.complete, 0);
    if (k.requests) {
      EXPECT_EQ(Requests().size(), k.requests);
    }
    EXPECT_TRUE(log_->Contains(k.logged)) << log_->Dump();
    EXPECT_FALSE(Shown(o));
    EXPECT_FALSE(o->isShowingAd);
    EXPECT_FALSE(MusicPlays()) << "continueBgMusic false keeps the music off";
  }
}

TEST_F(AdsOverlayTest, SecondRewardedRequestDuringAFlowIsDroppedWithoutACallback) {
  Preload(true);
  Overlay* o = TakeOverlay();
  Calls first, second;
  Rewarded(o, first);
  // The first request has already switched app-open off and stopped the music. Both are turned on
  // again here, so the checks below show that even a dropped request switches them off.
  appOpen_->canShowAppOpen = true;
  audio_->PlayBackgroundMusic();
  Rewarded(o, second);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[Ads Popup] ⚠ Ad is already being shown. Ignoring duplicate request"));
  EXPECT_FALSE(appOpen_->canShowAppOpen);
  EXPECT_FALSE(MusicPlays());
  ASSERT_TRUE(PumpUntil([&] { return first.total() > 0; }));
  // Seven seconds outlast the running ad and the 5 s app-open delay, so a late callback to the
  // second caller would be seen.
  Settle(7);
  EXPECT_EQ(first.complete, 1);
  EXPECT_EQ(second.total(), 0);
}

// ---------------------------------------------------------------- interstitials

TEST_F(AdsOverlayTest, InterstitialEndings) {
  struct Case {
    const char* name;
    const char* profile;
    bool preload;
    bool tooOld;  // the held ad is past its age limit when the request comes
    // Expected callback counts: a shown and closed ad calls OnComplete, a request that finds no ad
    // calls OnFailed. The row with the expired ad also expects OnComplete.
    int closes, fails;
    const char* logged;
  };
  const Case cases[] = {
      {"loaded ad shown", kQuickAds, true, false, 1, 0, "Case 1: Interstitial ad is already loaded - Showing immediately"},
      {"loaded on request", kQuickAds, false, false, 1, 0, "Case 3: Interstitial ad not loaded/loading"},
      {"no ad available", R"({"defaults": {"fill": false}})", false, false, 0, 1,
       "Interstitial ad failed to load in TryLoadAndShow - Proceeding without ad"},
      {"held ad too old", kQuickAds, true, true, 1, 0, "Interstitial ad closed"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Rebuild(k.profile);
    log_->Clear();
    if (k.preload) Preload(false);
    // The clock moves only after the preload, so the manager already holds the ad when it passes
    // its age limit.
    if (k.tooOld) clock_->Advance(std::chrono::hours(2));
    // Forgets the preload's requests, so in the expired row a non-empty list proves that a new
    // load began after this point.
    adnetwork::AdNetwork::ClearLoadRequests();
    Overlay* o = TakeOverlay();
    Calls c;
    Interstitial(o, c);
    // Holds for the row without fill too: the overlay opens before the outcome of the load is
    // known.
    EXPECT_TRUE(Shown(o));
    ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
    Settle(1);
    EXPECT_EQ(c.complete, k.closes);
    EXPECT_EQ(c.failed, k.fails);
    EXPECT_TRUE(log_->Contains(k.logged)) << log_->Dump();
    EXPECT_FALSE(Shown(o));
    if (k.tooOld) {
      EXPECT_FALSE(Requests().empty()) << "a new load starts in the manager";
    }
  }
}

// Differs from the rewarded case, where a duplicate gets no callback. Here the second caller gets
// OnComplete at once and may go on, while the first keeps waiting for the ad.
TEST_F(AdsOverlayTest, InterstitialWhileOneIsWaitingClosesAtOnceAndKeepsTheFirstCallersCallback) {
  manager_->LoadInterstitialAd();
  Overlay* o = TakeOverlay();
  Calls first, second;
  Interstitial(o, first);
  Interstitial(o, second);
  EXPECT_EQ(second.complete, 1) << "the second request is over at once";
  EXPECT_EQ(first.total(), 0);
  ASSERT_TRUE(PumpUntil([&] { return first.total() > 0; }));
  Settle(2);
  EXPECT_EQ(first.complete, 1);
  EXPECT_EQ(second.total(), 1);
}

// ---------------------------------------------------------------- the finish step

TEST_F(AdsOverlayTest, FinishStepRestoresMusicAsAskedAndAppOpenAfterFiveSeconds) {
  struct Case {
    const char* name;
    bool rewarded;
    bool continueMusic;
    // Expected state right after the request. A rewarded flow stops the music at once; an
    // interstitial leaves it playing, and continueMusic decides at the finish.
    bool musicDuringFlow;
  };
  const Case cases[] = {
      {"rewarded, music back", true, true, false},
      {"rewarded, music stays off", true, false, false},
      {"interstitial, music back", false, true, true},
      {"interstitial, music stopped", false, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Rebuild(kQuickAds);
    Preload(k.rewarded);
    Overlay* o = TakeOverlay();
    Calls c;
    bool musicAtCallback = false;
    // Starts as true, so the check below passes only if the callback ran and found the overlay
    // closed.
    bool shownAtCallback = true;
    auto done = [&] {
      ++c.complete;
      musicAtCallback = MusicPlays();
      shownAtCallback = Shown(o);
    };
    if (k.rewarded) o->ShowRewardedAd(done, {}, k.continueMusic);
    else o->ShowInterstitialAd(done, {}, k.continueMusic);
    EXPECT_EQ(MusicPlays(), k.musicDuringFlow);
    ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
    // The overlay closed and the music was settled before the caller heard of it.
    EXPECT_FALSE(shownAtCallback);
    EXPECT_EQ(musicAtCallback, k.continueMusic);
    EXPECT_FALSE(appOpen_->canShowAppOpen);
    // The waits of 4.9 s and then 0.2 s bracket the 5 s delay: app-open is still off at 4.9 s
    // after the callback and on again at about 5.1 s.
    RunFor(4.9);
    EXPECT_FALSE(appOpen_->canShowAppOpen);
    RunFor(0.2);
    EXPECT_TRUE(appOpen_->canShowAppOpen);
    EXPECT_TRUE(log_->Contains("AppOpen will be re-enabled after 5s delay"));
  }
}

TEST_F(AdsOverlayTest, OverlayDestroyedDuringTheDelayLeavesAppOpenOffAndTheAccessorFresh) {
  Preload(true);
  // A Ref reads as empty once its object is destroyed, where a raw pointer would dangle.
  Ref<Overlay> o = TakeOverlay();
  Calls c;
  Rewarded(o.get(), c);
  ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
  engine::Destroy(o->gameObject());
  Pump();
  EXPECT_FALSE(o);
  // Six seconds pass the 5 s delay. The switch stays off because the pending re-enable ended with
  // the overlay.
  RunFor(6);
  EXPECT_FALSE(appOpen_->canShowAppOpen);
  EXPECT_TRUE(log_->Contains("Popup<Ads> reset complete"));
  Overlay* fresh = TakeOverlay();
  EXPECT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->isShowingAd);
}

TEST_F(AdsOverlayTest, OverlayDestroyedWhileWaitingHearsNoMoreLoadEvents) {
  manager_->LoadRewardAd();
  Ref<Overlay> o = TakeOverlay();
  Calls c;
  Rewarded(o.get(), c);
  engine::Destroy(o->gameObject());
  Pump();
  ASSERT_TRUE(PumpUntil([&] { return manager_->isRewardedAdLoaded; }));
  // The ad would close 2 s after opening, so four seconds would reveal a flow still running for
  // the destroyed overlay.
  Settle(4);
  EXPECT_EQ(c.total(), 0);
  // The event is static and outlives the overlay, so a handler left behind would be called for an
  // object that is gone.
  EXPECT_EQ(AdsManager::OnRewardedAdLoadComplete.SubscriberCount(), 0);
}

TEST_F(AdsOverlayTest, LogsAreSilentWhenDetailedLogsAreOff) {
  Overlay* o = TakeOverlay();
  o->enableDetailedLogs = false;
  // Cleared after the flag is set, so lines logged while the overlay was being created do not
  // count.
  log_->Clear();
  Calls c;
  Rewarded(o, c);
  ASSERT_TRUE(PumpUntil([&] { return c.total() > 0; }));
  EXPECT_FALSE(log_->Contains("[Ads Popup]"));
}

}  // namespace
