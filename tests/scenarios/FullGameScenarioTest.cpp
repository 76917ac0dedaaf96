#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/io/JsonRecord.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/EventSystem.h"
#include "game/core/files/StoreAPI.h"
#include "game/scenes/boot/GameScenes.h"
#include "sdk/ads/AdNetwork.h"

namespace {

// The number the log line holding `marker` shows right after `lead` in it (the daily gift's
// "claimed N coins", the trip-end panel's "(success, N coins)"); -1 when no line holds both.
int LoggedAmount(const engine::LogCapture& log, const std::string& marker, const std::string& lead) {
  for (const auto& entry : log.Lines()) {
    const std::string& line = entry.text;
    if (line.find(marker) == std::string::npos) continue;
    auto at = line.rfind(lead);
    if (at == std::string::npos) continue;
    try {
      return std::stoi(line.substr(at + lead.size()));
    } catch (const std::exception&) {
      return -1;
    }
  }
  return -1;
}

int TripReward(const engine::LogCapture& log) {
  return LoggedAmount(log, "[GameOverManager] Trip Completed:", "(success, ");
}

int StoredCoins(const std::filesystem::path& dataDir) {
  auto prefs = engine::OrderedJson::parse(StoreAPI::ReadAll((dataDir / "prefs.json").string()));
  return prefs.value("coins", -1);
}

// As the scripts' headers say: a region that asks for consent, the campaign server pointed away.
int RunGame(const std::filesystem::path& dataDir, const char* script) {
  auto options = scenario::CampaignPointedAway();
  options.push_back("--consent-required");
  return scenario::RunGame(dataDir, scenario::ShippedScript(script), options);
}

}  // namespace

// The player's whole loop, twice on one data folder, as the shipped scripts play it. The first
// start: consent, the daily gift, quick play, the drive to the trip end and the reward as drawn;
// the coins on disk are the 2000 starting coins plus exactly the gift and the reward the screens
// showed. The second run is not asked for consent again, finds the gift claimed, drives again and
// doubles its reward through a rewarded ad: the coins rise by exactly twice what the panel drew.
// Every press of both scripts lands, and both runs end in the menus.
TEST(FullGameScenario, ShippedScriptsPlayTheLoopAndCreditWhatTheScreensShowed) {
  testing_support::TempDir data;
  int afterFirst = 0;
  {
    engine::LogCapture log;
    ASSERT_EQ(RunGame(data.path(), "full-game.txt"), app::kExitOk) << log.Dump();
    EXPECT_TRUE(std::filesystem::is_regular_file(data.path() / "consent.json")) << "the consent form was answered";
    const int gift = LoggedAmount(log, "[DailyReward] claimed ", "claimed ");
    const int reward = TripReward(log);
    EXPECT_GE(gift, 2000);
    EXPECT_GE(reward, 1500);
    EXPECT_LT(reward, 2001);
    EXPECT_TRUE(log.Contains("Scene 'Ayodhya' (3) loaded"));
    EXPECT_EQ(log.Count("[GameOverManager] Trip Completed:"), 1) << "one result per drive";
    EXPECT_EQ(log.Count("Scene 'UI' (1) loaded"), 2) << "the trip-end panel led back to the menus";
    afterFirst = StoredCoins(data.path());
    EXPECT_EQ(afterFirst, 2000 + gift + reward) << log.Dump();
  }
  {
    engine::LogCapture log;
    ASSERT_EQ(RunGame(data.path(), "full-game-doubled.txt"), app::kExitOk) << log.Dump();
    EXPECT_FALSE(log.Contains("[DailyReward] claimed"));
    EXPECT_TRUE(log.Contains("=== ShowRewardedAd Called ==="));
    const int reward = TripReward(log);
    ASSERT_GE(reward, 1500);
    EXPECT_EQ(log.Count("Scene 'UI' (1) loaded"), 2) << "the doubled reward led back to the menus";
    EXPECT_EQ(StoredCoins(data.path()), afterFirst + 2 * reward) << log.Dump();
  }
}

namespace {

class PlayerTouch : public testing_support::EngineTest {
 protected:
  void Boot() {
    adnetwork::AdNetwork::SetLockstep(true);
    engine::ServerSettings::Current().messagingUrl = "http://127.0.0.1:9";  // no campaign over the menu
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
  }
  static bool Shown(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  // Waits until a touch at the centre of `path` would reach it (the start's app-open ad gone),
  // then taps it with a finger of the player's, as the window feeds its mouse: through Input and
  // the scene's own event system, not by path.
  bool Tap(const char* path, double seconds) {
    std::optional<engine::Vector2> point;
    const bool free = RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          point = engine::EventSystem::ScreenPointOf(path);
          engine::GameObject* target = engine::GameObject::Find(path);
          return point && target && engine::EventSystem::PressTargetAt(*point) == target;
        },
        seconds);
    if (!free) return false;
    engine::Input::FeedTouch(kFinger, *point, true);
    RunFor(0.1);
    engine::Input::FeedTouch(kFinger, *point, false);
    RunFor(0.1);
    return true;
  }
  static constexpr int kFinger = 1;
};

}  // namespace

// A player's finger (or the window's mouse) works the menus and the store: the taps open the
// daily reward, close it, open the store and come back through its back button. Each of these
// scenes has exactly one event system, so a tap is neither lost nor delivered twice.
TEST_F(PlayerTouch, TapsWorkTheMenuAndTheStore) {
  Boot();
  ASSERT_TRUE(RunUntil([] { return Shown("Canvas/Home/DailyRewardButton"); }, 60));
  EXPECT_EQ(engine::FindObjectsOfType<engine::EventSystem>().size(), 1u);
  ASSERT_TRUE(Tap("Canvas/Home/DailyRewardButton", 60)) << log_->Dump();
  RunFor(3);
  if (Shown("Canvas/CommunityPrompt/Panel")) {
    ASSERT_TRUE(Tap("Canvas/CommunityPrompt/Panel/JoinLater", 10));
  }
  ASSERT_TRUE(Shown("Canvas/Rewards/RewardPopup/Panel/ClaimButton")) << "the tap opened the daily reward";
  ASSERT_TRUE(Tap("Canvas/Rewards/RewardPopup/Panel/CloseButton", 10));
  RunFor(0.6);
  EXPECT_FALSE(Shown("Canvas/Rewards/RewardPopup"));

  ASSERT_TRUE(Tap("Canvas/Home/Modes/StoreButton", 10));
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Store"; }, 20));
  RunFor(1);
  EXPECT_EQ(engine::FindObjectsOfType<engine::EventSystem>().size(), 1u);
  ASSERT_TRUE(Tap("Canvas/TopBar/BackButton", 20));
  EXPECT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "UI"; }, 20)) << "the tap left the store";
}
