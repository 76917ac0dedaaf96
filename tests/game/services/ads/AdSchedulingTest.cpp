/*
 * Checks when ads are requested and shown, using a simulated ad network whose profile sets load
 * delay, fill and closing time. The loader tests read the network's request list to see which ad
 * was asked for and when. The mid-game tests read which ad is on screen and how often a slot gave
 * up. Settle moves the clock between checks, so the waits in each test add up along one timeline.
 * The last fixture calls the preload trigger directly and needs no ad network.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "AdsManagerFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "game/core/ui/Popup.h"
#include "game/services/ads/AdPreloadTrigger.h"
#include "game/services/ads/AdmobRemoteController.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/ads/AdsLoader.h"
#include "game/services/ads/MidGameAd.h"

using namespace ads_manager_test;
using engine::GameObject;
using engine::LogLevel;
using Overlay = kestovarstudio::Ads::Ads;
using kestovarstudio::Ads::Remote::AdmobAdUnits;

namespace {

int CountOf(const std::vector<std::string>& ids, const std::string& id) {
  return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// ---------------------------------------------------------------- AdsLoader

class AdsLoaderTest : public AdsManagerTest {
 protected:
  // The ad-unit controller; `aggressive` set: its record (received) asks for preloading.
  AdmobRemoteController* MakeController(bool received, int aggressive) {
    auto* c = GameObject::Create("AdmobRemoteController")->AddComponent<AdmobRemoteController>();
    // A finished fetch is imitated by storing the record and then raising the initialized flag.
    // With received false neither happens, so the value of aggressive has no effect.
    if (received) {
      AdmobAdUnits units;
      units.AggressivePreload = aggressive;
      c->AdmobConfig()->admobAdUnits = units;
      c->IsInitialize(true);
    }
    return c;
  }
  AdsLoader* MakeLoader() { return GameObject::Create("AdsLoader")->AddComponent<AdsLoader>(); }
};

TEST_F(AdsLoaderTest, PreloadsRewardedThenInterstitialAfterTheirDelays) {
  // A load takes 100 s here, longer than the whole test, so the requests are timed while no ad has
  // finished loading.
  UseProfile(R"({"defaults": {"loadDelaySeconds": 100}})");
  MakeManager();
  MakeController(true, 1);
  MakeLoader();
  // The checks fall at 1.9, 2.1, 4.9 and 5.2 s. They enclose the rewarded request at 2 s and the
  // interstitial request 3 s after it, at 5 s.
  Settle(1.9);
  EXPECT_TRUE(Requests().empty());
  Settle(0.2);
  EXPECT_EQ(Requests(), std::vector<std::string>{"rewarded-high"});
  Settle(2.8);
  EXPECT_EQ(Requests().size(), 1u);
  Settle(0.3);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"rewarded-high", "interstitial-high"}));
  EXPECT_TRUE(log_->Contains("[AdsLoader] Reward ad preload enabled - Waiting 2s before loading..."));
  EXPECT_TRUE(log_->Contains("[AdsLoader] Delay complete (3s) - Loading interstitial ad now"));
  EXPECT_TRUE(log_->Contains("[AdsLoader] ✓ Interstitial ad load request sent to AdsManager"));
  EXPECT_TRUE(log_->Contains("[AdsLoader] All preload operations completed"));
}

TEST_F(AdsLoaderTest, LoadsNothingWithoutAggressivePreloadOrConfig) {
  struct Case {
    const char* name;
    bool received;
    int aggressive;
    const char* line;
  };
  const Case cases[] = {
      {"preload off", true, 0, "[AdsLoader] Interstitial ad preload disabled - Skipping"},
      {"preload not exactly 1", true, 2, "[AdsLoader] Reward ad preload disabled - Skipping"},
      {"config never arrives", false, 1,
       "[AdsLoader] ⚠ Timed out after 10s waiting for remote config - skipping ad preload for this session"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets a fresh engine, so no controller, loader or request of the previous case is
    // left to affect it.
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    log_->Clear();
    MakeManager();
    MakeController(k.received, k.aggressive);
    MakeLoader();
    Settle(9);
    EXPECT_FALSE(log_->Contains("Timed out"));
    // The first check at 9 s lies before the 10 s timeout. This one, at 21 s, lies past both the
    // timeout and the 2 s and 3 s preload delays, so a wrong request would have been made by now.
    Settle(12);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(log_->Contains(k.line));
  }
}

TEST_F(AdsLoaderTest, WaitsForTheControllerToExist) {
  MakeManager();
  MakeLoader();
  Pump(3);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "AdmobRemoteController.Instance is null, waiting next frame..."));
  MakeController(true, 1);
  // Three seconds cover the 2 s rewarded delay, which starts only once the controller is found. A
  // count of exactly one shows that the frames spent waiting did not queue extra requests.
  Settle(3);
  EXPECT_EQ(CountOf(Requests(), "rewarded-high"), 1);
}

TEST_F(AdsLoaderTest, LoadRequestIsSkippedWhileLoadedOrLoading) {
  UseProfile(R"({"defaults": {"loadDelaySeconds": 1}})");
  AdsManager* m = MakeManager();
  auto* loader = MakeLoader();
  loader->LoadRewardedAd();
  // The first load needs 1 s and no time has passed, so this second call meets an ad that is still
  // loading.
  loader->LoadRewardedAd();
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[AdsLoader] ⚠ Reward ad load skipped - isLoaded: False | isLoading: True"));
  EXPECT_TRUE(log_->Contains("[AdsLoader] Reason: Ad is currently loading"));
  Settle(2);
  ASSERT_TRUE(m->IsRewardedAdLoaded());
  loader->LoadRewardedAd();
  EXPECT_TRUE(log_->Contains("Reward ad load skipped - isLoaded: True | isLoading: False"));
  EXPECT_TRUE(log_->Contains("[AdsLoader] Reason: Ad already loaded"));
  loader->LoadInterstitialAd();
  loader->LoadInterstitialAd();
  EXPECT_TRUE(log_->Contains("Interstitial ad load skipped - isLoaded: False | isLoading: True"));
  // Five load calls were made, but only the first of each kind reached the network.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"rewarded-high", "interstitial-high"}));
}

TEST_F(AdsLoaderTest, MissingManagerAndQuietLogs) {
  auto* loader = MakeLoader();
  loader->LoadInterstitialAd();
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[AdsLoader] ✗ AdsManager.Instance is null - Cannot load interstitial ad"));
  log_->Clear();
  // This switch also mutes the missing-manager error, not just the progress lines. The pump below
  // lets the loader's own startup run, which must stay quiet too.
  loader->enableDetailedLogs = false;
  loader->LoadRewardedAd();
  Pump(3);
  EXPECT_FALSE(log_->Contains("[AdsLoader]"));
}

// ---------------------------------------------------------------- MidGameAd

class MidGameAdTest : public AdsManagerTest {
 protected:
  void SetUp() override {
    // The overlay's template as the game registers it, reduced to what the overlay uses.
    engine::Resources::Register(Overlay::kTemplateName, [] {
      auto* root = GameObject::Create(Overlay::kTemplateName);
      auto* overlay = root->AddComponent<Overlay>();
      auto* panel = GameObject::Create("Popup", root->transform());
      panel->SetActive(false);
      overlay->popup = panel;
      return root;
    });
  }

  AdsConfig* MakeConfig(int firstOn, int firstAt, int secondOn, int secondAt) {
    auto* c = GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
    // Disabled before it can start, so no fetch overwrites the values set below.
    c->SetEnabled(false);
    c->NET_EnableIntersFirstSession = firstOn;
    c->NET_FirstSessionAdInSec = firstAt;
    c->NET_EnableIntersSecondSession = secondOn;
    c->NET_SecondSessionAdInSec = secondAt;
    return c;
  }
  MidGameAd* MakeMidGameAd() { return GameObject::Create("MidGameAd")->AddComponent<MidGameAd>(); }
  bool InterstitialOnScreen() const {
    // A prefix test, so an id such as "interstitial-high" matches whatever its tier, while an
    // empty id does not.
    return adnetwork::AdNetwork::ShowingAdUnitId().rfind("interstitial", 0) == 0;
  }
};

// With no interstitial ever loaded, each slot whose switch is on retries and gives up.
TEST_F(MidGameAdTest, EachSlotFollowsItsOwnSwitch) {
  struct Case {
    int firstOn, secondOn, tries;
  };
  // The third number is how many slots give up. In the last case the first switch is 2, which
  // counts as off, so only the second slot tries.
  const Case cases[] = {{1, 1, 2}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {2, 1, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "switches " << k.firstOn << "/" << k.secondOn);
    RestartEngine();
    adnetwork::AdNetwork::SetLockstep(true);
    log_->Clear();
    UseProfile(R"({"defaults": {"fill": false}})");
    MakeManager();
    MakeConfig(k.firstOn, 0, k.secondOn, 0);
    auto* mid = MakeMidGameAd();
    Pump(2);
    // Both flags are up after a few frames, even for a slot that is off or still retrying. They
    // mean the slot has been taken care of, not that an ad was shown.
    EXPECT_TRUE(mid->firstAdProcessed);
    EXPECT_TRUE(mid->secondAdProcessed);
    // The waits double: 2, 4, 8 and 16 s lead to the last check at 30 s, and a further 32 s passes
    // before giving up at 62 s. The two checks at 61 and 63 s enclose that moment.
    Settle(61);
    EXPECT_EQ(log_->Count("Ad not available after retries."), 0);
    Settle(2);
    EXPECT_EQ(log_->Count("Ad not available after retries."), k.tries);
    EXPECT_TRUE(Requests().empty());  // it never loads by itself
  }
}

TEST_F(MidGameAdTest, LoadedInterstitialShowsAtTheSlotTime) {
  // With no closing time the ad stays on screen, so the check after the slot time still finds it.
  UseProfile(R"({"defaults": {"closeAfterSeconds": null}})");
  AdsManager* m = MakeManager();
  m->LoadInterstitialAd();
  Settle(1);
  ASSERT_TRUE(m->IsInterstitialAdLoaded());
  MakeConfig(1, 5, 0, 0);
  MakeMidGameAd();
  // The slot is set to 5 s, and the checks fall at 4.8 and 5.3 s.
  Settle(4.8);
  EXPECT_FALSE(InterstitialOnScreen());
  Settle(0.5);
  EXPECT_TRUE(InterstitialOnScreen());
}

// The checks fall at 0, 2, 6, 14 and 30 s: an ad loaded at 10 s is shown at the 14 s check.
TEST_F(MidGameAdTest, RetriesBackOffUntilAnAdIsLoaded) {
  UseProfile(R"({"defaults": {"loadDelaySeconds": 10, "closeAfterSeconds": null}})");
  AdsManager* m = MakeManager();
  MakeConfig(1, 0, 0, 0);
  MakeMidGameAd();
  m->LoadInterstitialAd();
  Settle(11);
  ASSERT_TRUE(m->IsInterstitialAdLoaded());
  EXPECT_FALSE(InterstitialOnScreen());
  // This reaches 13.8 s. The ad has been ready since 10 s but waits for the next check, and the
  // step after this one ends at 14.3 s.
  Settle(2.8);
  EXPECT_FALSE(InterstitialOnScreen());
  Settle(0.5);
  EXPECT_TRUE(InterstitialOnScreen());
  // Runs past 62 s, when an unserved slot would give up, to show that a successful show ends the
  // retries.
  Settle(60);
  EXPECT_FALSE(log_->Contains("Ad not available after retries."));
}

TEST_F(MidGameAdTest, LeavingTheSceneEndsTheSlots) {
  UseProfile(R"({"defaults": {"fill": false}})");
  MakeManager();
  MakeConfig(1, 0, 1, 0);
  auto* mid = MakeMidGameAd();
  Settle(1);
  engine::Destroy(mid->gameObject());
  // At 71 s in total both slots would have given up, so the silence shows that their waits ended
  // with the destroyed object.
  Settle(70);
  EXPECT_FALSE(log_->Contains("Ad not available after retries."));
}

// ---------------------------------------------------------------- AdPreloadTrigger

class AdPreloadTriggerFixture : public testing_support::EngineTest {};

TEST_F(AdPreloadTriggerFixture, OnlyTheLocomotiveRaisesTheEventOnce) {
  auto* trigger = GameObject::Create("AdPreload")->AddComponent<AdPreloadTrigger>();
  int raised = 0;
  trigger->OnAdLoad.AddPersistentListener([&raised] { ++raised; });
  auto* wagon = GameObject::Create("Wagon");
  wagon->tag = "Wagon";
  auto* wagonBox = wagon->AddComponent<engine::BoxCollider>();
  auto* loco = GameObject::Create("Loco");
  loco->tag = "Loco";
  auto* locoBox = loco->AddComponent<engine::BoxCollider>();

  trigger->OnTriggerEnter(wagonBox);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(trigger->isDone);
  trigger->OnTriggerEnter(locoBox);
  // A second entry by the same collider must not raise the event again, because isDone was set by
  // the first.
  trigger->OnTriggerEnter(locoBox);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(trigger->isDone);
}

TEST_F(AdPreloadTriggerFixture, WithoutHandlersItStillMarksItselfDone) {
  auto* trigger = GameObject::Create("AdPreload")->AddComponent<AdPreloadTrigger>();
  auto* loco = GameObject::Create("Loco");
  loco->tag = "Loco";
  // The event has no listener here, and raising it must not keep isDone from being set.
  trigger->OnTriggerEnter(loco->AddComponent<engine::BoxCollider>());
  EXPECT_TRUE(trigger->isDone);
}

}  // namespace
