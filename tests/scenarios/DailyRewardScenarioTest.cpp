#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/rewards/Reward.h"
#include "game/scenes/boot/GameScenes.h"
#include "sdk/ads/AdNetwork.h"

namespace {

constexpr const char* kDailyButton = "Canvas/Home/DailyRewardButton";
constexpr const char* kAmount = "Canvas/Rewards/RewardPopup/Panel/Amount";
constexpr const char* kClaim = "Canvas/Rewards/RewardPopup/Panel/ClaimButton";
constexpr const char* kClaimed = "Canvas/Rewards/RewardPopup/Panel/AlreadyClaimed";
constexpr const char* kClose = "Canvas/Rewards/RewardPopup/Panel/CloseButton";
constexpr const char* kWheelButton = "Canvas/Home/FortuneWheelButton";
constexpr const char* kSpin = "Canvas/FortuneWheelScreen/FortuneWheel/SpinButton";

class DailyRewardScenario : public testing_support::EngineTest {
 protected:
  void Boot() {
    adnetwork::AdNetwork::SetLockstep(true);
    engine::ServerSettings::Current().messagingUrl = "http://127.0.0.1:9";  // no campaign over the menu
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
  }
  // Presses `path` as soon as nothing covers it (the start's app-open ad, an interstitial).
  bool PressWhenFree(const char* path, double seconds) {
    return scenario::PacedUntil(eng(), [path] { return engine::EventSystem::Press(path); }, seconds);
  }
  int CoinsOnDisk() const {
    auto text = engine::ReadTextFile(dataDir() / "prefs.json");
    if (!text) return -1;
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() && j.contains("coins") ? j["coins"].get<int>() : -1;
  }
  static bool Shown(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
};

}  // namespace

// From boot the player opens the daily reward on the home menu and claims it with a double
// tap, on the first run (the tutorial does not hold it back): after the interstitial the
// claimed form says when to come back, and the coins on disk rose by exactly the amount the
// popup showed.
TEST_F(DailyRewardScenario, ClaimedGiftReachesTheDiskOnce) {
  Boot();
  ASSERT_TRUE(PressWhenFree(kDailyButton, 60)) << log_->Dump();
  RunFor(3);  // the popup slides up; the start's community prompt may come over it
  if (Shown("Canvas/CommunityPrompt/Panel")) {
    ASSERT_TRUE(PressWhenFree("Canvas/CommunityPrompt/Panel/JoinLater", 10));
  }
  engine::GameObject* amountLabel = engine::GameObject::Find(kAmount);
  ASSERT_TRUE(amountLabel);
  const int shown = std::stoi(amountLabel->GetComponent<engine::Text>()->text);
  EXPECT_GE(shown, 2000);
  EXPECT_LT(shown, 5000);
  const int before = CoinsOnDisk();
  ASSERT_GE(before, 0);

  ASSERT_TRUE(PressWhenFree(kClaim, 20));
  EXPECT_FALSE(engine::EventSystem::Press(kClaim));
  EXPECT_EQ(CoinsOnDisk(), before + shown) << "on disk at the claim, before the ad";
  ASSERT_TRUE(scenario::PacedUntil(eng(), [] { return Shown(kClaimed); }, 30));
  EXPECT_TRUE(log_->Contains("=== ShowInterstitialAd Called ==="));
  EXPECT_EQ(CoinsOnDisk(), before + shown);
  EXPECT_FALSE(Shown(kClaim));
  const std::string next = engine::GameObject::Find(std::string(kClaimed) + "/Description")->GetComponent<engine::Text>()->text;
  EXPECT_EQ(next.rfind("Come back on ", 0), 0u) << next;

  ASSERT_TRUE(PressWhenFree(kClose, 20));
  RunFor(0.6);
  EXPECT_FALSE(Shown("Canvas/Rewards/RewardPopup"));
}

// A player past the tutorial opens the wheel's screen and spins for free: the back button is
// held until the wheel stops, and the coins of the piece it stopped on are on disk; a second
// spin behind a rewarded ad pays too.
TEST_F(DailyRewardScenario, FreeSpinOfTheWheelReachesTheDisk) {
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "prefs.json", std::string(R"({"Session": 1, "TutorialComplete": 2})")));
  RestartEngine();
  Boot();
  ASSERT_TRUE(PressWhenFree(kWheelButton, 60));
  RunFor(3);
  if (Shown("Canvas/CommunityPrompt/Panel")) {
    ASSERT_TRUE(PressWhenFree("Canvas/CommunityPrompt/Panel/JoinLater", 10));
  }
  RunFor(0.5);
  const int beforeSpin = CoinsOnDisk();
  ASSERT_TRUE(PressWhenFree(kSpin, 20));
  engine::EventSystem::Press("Canvas/TopBar/BackButton");
  RunFor(0.1);
  EXPECT_TRUE(Shown("Canvas/FortuneWheelScreen")) << "no leaving mid-spin";
  ASSERT_TRUE(RunUntil([&] { return CoinsOnDisk() != beforeSpin; }, 15));
  const int won = CoinsOnDisk() - beforeSpin;
  EXPECT_TRUE(won == 100 || won == 250 || won == 500 || won == 750 || won == 1000 || won == 1500 || won == 2500 ||
              won == 5000)
      << won;
  EXPECT_TRUE(Shown("Canvas/FortuneWheelScreen/FortuneWheel/NextFreeSpinInfo"));

  // The next spin costs a rewarded ad (it closes by itself once watched); it spins, and keeps
  // the free spin's time.
  ASSERT_TRUE(Shown("Canvas/FortuneWheelScreen/FortuneWheel/SpinButton/AdIcon"));
  const std::string freeSpinAt = engine::PlayerPrefs::GetString("CurrentTime");
  const int beforeAd = CoinsOnDisk();
  ASSERT_TRUE(PressWhenFree(kSpin, 20));
  EXPECT_TRUE(log_->Contains("=== ShowRewardedAd Called ==="));
  ASSERT_TRUE(scenario::PacedUntil(eng(), [&] { return CoinsOnDisk() != beforeAd; }, 40));
  EXPECT_GT(CoinsOnDisk(), beforeAd);
  EXPECT_EQ(engine::PlayerPrefs::GetString("CurrentTime"), freeSpinAt);
  ASSERT_TRUE(PressWhenFree("Canvas/TopBar/BackButton", 5));
  RunFor(0.1);
  EXPECT_FALSE(Shown("Canvas/FortuneWheelScreen"));
  EXPECT_TRUE(Shown("Canvas/Home"));
}

// The shipped script: on a first start the gift is claimed and the popup closed, every press
// landing, and the coins on disk are the starting coins plus the gift the popup showed.
TEST_F(DailyRewardScenario, ShippedScriptClaimsTheGift) {
  Boot();
  const auto run = scenario::RunShippedScript(eng(), "daily-reward.txt", 100);
  ASSERT_TRUE(run.ended) << run.Why();
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  // The hidden popup still holds the amount its claim form showed.
  ASSERT_TRUE(Reward::instance && Reward::instance->rewardAmount);
  const int shown = std::stoi(Reward::instance->rewardAmount->text);
  EXPECT_GE(shown, 2000);
  EXPECT_EQ(CoinsOnDisk(), 2000 + shown);
  EXPECT_FALSE(Shown("Canvas/Rewards/RewardPopup"));
}
