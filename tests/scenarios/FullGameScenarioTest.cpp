#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Debug.h"
#include "engine/io/JsonRecord.h"
#include "game/core/files/StoreAPI.h"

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
  const auto assets = testing_support::SourceAssetsDir();
  return app::RunTrainsim({"--headless", "--consent-required", "--data-dir", dataDir.string(), "--assets",
                           assets.string(), "--config", (assets / "scripts" / "custom-drive.json").string(), "--script",
                           (assets / "scripts" / script).string()});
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
