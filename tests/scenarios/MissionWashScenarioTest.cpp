#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Debug.h"
#include "engine/io/JsonRecord.h"
#include "game/core/files/StoreAPI.h"

namespace {

// The reward the trip-end panel drew, from its log line "... (success, N coins)"; -1 for none.
int ShownReward(const engine::LogCapture& log, const std::string& heading) {
  for (const auto& entry : log.Lines()) {
    const std::string& line = entry.text;
    auto at = line.find("[GameOverManager] " + heading + ":");
    if (at == std::string::npos) continue;
    auto open = line.rfind('(');
    auto comma = line.find(", ", open);
    if (open == std::string::npos || comma == std::string::npos) return -1;
    return std::stoi(line.substr(comma + 2));
  }
  return -1;
}

int StoredCoins(const std::filesystem::path& dataDir) {
  auto prefs = engine::OrderedJson::parse(StoreAPI::ReadAll((dataDir / "prefs.json").string()));
  return prefs.value("coins", 0);
}

}  // namespace

// The shipped run, from boot: the missions screen, the washing plant behind its rewarded ad,
// the supervisor's lines, the stop inside the plant, the slow roll into the depot and the
// main-menu exit. The mission ends once, completed, and its reward is on disk when the menus
// come back; every press of the script lands.
TEST(MissionWashScenario, ShippedScriptWashesTheTrainAndBringsTheRewardHome) {
  testing_support::TempDir data;
  std::ofstream(data.path() / "prefs.json") << R"({"Session": 1, "TutorialComplete": 2, "Consent": 1, "coins": 100})";
  engine::LogCapture log;
  int exit = scenario::RunGame(data.path(), scenario::ShippedScript("mission-wash.txt"), scenario::CampaignPointedAway());
  ASSERT_EQ(exit, app::kExitOk) << log.Dump();
  EXPECT_TRUE(log.Contains("PlayGame: Called with RouteName=AutoMaticWaterPlant, overrideAd=True"));
  EXPECT_TRUE(log.Contains("Scene 'AutoMaticWaterPlant'"));
  EXPECT_EQ(log.Count("[GameOverManager] MISSION COMPLETE"), 1) << log.Dump();
  EXPECT_FALSE(log.Contains("[GameOverManager] Mission Failed"));
  EXPECT_EQ(log.Count("Scene 'UI' (1) loaded"), 2) << "the trip-end panel led back to the menus";
  int reward = ShownReward(log, "MISSION COMPLETE");
  EXPECT_GE(reward, 1500);
  EXPECT_LT(reward, 2001);
  EXPECT_EQ(StoredCoins(data.path()), 100 + reward) << "the reward is credited once, and saved";
}
