/*
 * Follows an unlock by advertisement from the service call through the overlay and the ad network
 * to the events that report the outcome. The outcome of a shown ad arrives some frames later, so
 * tests pump the engine until an event is recorded. A reward raises the update event and then the
 * unlock event, whose listener marks the entry; nothing goes to the preferences, so the unlock
 * lives as long as the entry object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ads/AdsManagerFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/services/ads/Ads.h"
#include "game/services/selection/CoachUiService.h"
#include "game/services/selection/LocomotiveUiService.h"

using namespace ads_manager_test;
using engine::GameObject;
using engine::PlayerPrefs;
using Overlay = kestovarstudio::Ads::Ads;

namespace {

// The reward comes 1 s into the ad, which closes itself at 2 s.
constexpr const char* kRewarding = R"({"defaults": {"countdownSeconds": 1, "closeAfterSeconds": 2}})";
constexpr const char* kNoFill = R"({"defaults": {"fill": false}})";
// The ad closes at 1 s while the reward needs 3 s, so it ends without one.
constexpr const char* kClosedEarly = R"({"defaults": {"countdownSeconds": 3, "closeAfterSeconds": 1}})";

class UnlockViaAdTest : public AdsManagerTest {
 protected:
  // A template registration belongs to one engine, so a test that restarts the engine and wants
  // ads again has to call this again.
  void Build(const char* profile) {
    // The overlay's template, reduced to what the overlay uses.
    engine::Resources::Register(Overlay::kTemplateName, [] {
      auto* root = GameObject::Create(Overlay::kTemplateName);
      auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
      // The raycaster starts disabled and the panel below inactive, so the overlay begins closed.
      raycaster->SetEnabled(false);
      auto* overlay = root->AddComponent<Overlay>();
      auto* panel = GameObject::Create("Popup", root->transform());
      panel->SetActive(false);
      overlay->popup = panel;
      overlay->graphicRaycaster = raycaster;
      return root;
    });
    UseProfile(profile);
    AdsManager::Instance = MakeManager();
  }

  // Returns a new object on each call, which lets a test play a restart by asking for the entry
  // again.
  static LocomotiveUiModelPtr LockedLoco() {
    auto e = std::make_shared<LocomotiveUiModel>();
    e->locomotiveName = LocomotiveNames::WAP7_TORVE;
    e->id = 1025;
    e->amount = 4500;
    return e;
  }
};

TEST_F(UnlockViaAdTest, RewardUnlocksForTheRunOnlyAndStoresNothing) {
  Build(kRewarding);
  auto entry = LockedLoco();
  LocomotiveUiService service;
  service.Initialize({entry});
  std::vector<std::string> seen;
  auto a = service.LocomotiveUpdated().Subscribe([&](LocomotiveNames) { seen.push_back("Updated"); });
  auto b = service.OnLocomotiveUnlockViaAd().Subscribe([&](const LocomotiveUiModelPtr& e) {
    seen.push_back("UnlockViaAd");
    e->isUnlocked = true;  // what the selection screen's listener does
  });
  auto c = service.OnLocomotiveUnlockViaAdFailed().Subscribe([&](const LocomotiveUiModelPtr&) { seen.push_back("Failed"); });

  service.UnlockViaAd(entry);
  // The wait ends at the first event, and the full pair is expected without further pumping, so
  // both must be raised together.
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"Updated", "UnlockViaAd"}));
  EXPECT_FALSE(PlayerPrefs::HasKey("1025"));

  // A later visit of the menu makes a new service over the same catalogue entries.
  LocomotiveUiService nextVisit;
  // The entry still carries the flag set by the listener. Initialize must not clear it, or the
  // selection below would offer the unlock panel.
  nextVisit.Initialize({entry});
  nextVisit.SelectLocomotive(entry);
  EXPECT_EQ(nextVisit.SelectedLocomotive(), entry);

  // After a restart the catalogue starts from its scene data again: locked.
  RestartEngine();
  auto fresh = LockedLoco();
  LocomotiveUiService afterRestart;
  afterRestart.Initialize({fresh});
  EXPECT_FALSE(fresh->isUnlocked);
}

TEST_F(UnlockViaAdTest, NoRewardRaisesOnlyTheFailure) {
  const struct {
    const char* name;
    const char* profile;
  } cases[] = {{"no ad to show", kNoFill}, {"closed before the reward", kClosedEarly}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    RestartEngine();
    // Set again for each case, after the restart and before Build makes the manager.
    adnetwork::AdNetwork::SetLockstep(true);
    Build(k.profile);
    auto entry = std::make_shared<CoachUiModel>();
    entry->coachName = CoachNames::VANDE_BHARAT;
    entry->id = 2024;
    CoachUiService service;
    service.Initialize({entry});
    std::vector<std::string> seen;
    auto a = service.CoachUpdated().Subscribe([&](CoachNames) { seen.push_back("Updated"); });
    auto b = service.OnCoachUnlockViaAd().Subscribe([&](const CoachUiModelPtr&) { seen.push_back("UnlockViaAd"); });
    auto c = service.OnCoachUnlockViaAdFailed().Subscribe([&](const CoachUiModelPtr&) { seen.push_back("Failed"); });
    service.UnlockViaAd(entry);
    ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
    // Runs on after the first event, so a late unlock or a second failure would show up in the
    // list.
    Settle(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Failed"}));
    EXPECT_FALSE(entry->isUnlocked);
    EXPECT_FALSE(PlayerPrefs::HasKey("2024"));
  }
}

TEST_F(UnlockViaAdTest, WithoutAnOverlayTheUnlockFailsAtOnce) {
  UseProfile(kRewarding);  // no "Ads" template registered in this engine
  auto entry = LockedLoco();
  LocomotiveUiService service;
  int failed = 0;
  auto sub = service.OnLocomotiveUnlockViaAdFailed().Subscribe([&](const LocomotiveUiModelPtr&) { ++failed; });
  service.UnlockViaAd(entry);
  // Checked with no pumping in between: the failure has to be raised inside the call itself.
  EXPECT_EQ(failed, 1);
}

TEST_F(UnlockViaAdTest, AnAdEndingAfterTheServiceIsGoneIsDropped) {
  Build(kRewarding);
  auto entry = LockedLoco();
  int calls = 0;
  {
    // The block closes while the ad is still pending, so service and subscription are destroyed
    // before the result arrives.
    LocomotiveUiService service;
    auto sub = service.LocomotiveUpdated().Subscribe([&](LocomotiveNames) { ++calls; });
    service.UnlockViaAd(entry);
  }
  Settle(4);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(entry->isUnlocked);
}

}  // namespace
