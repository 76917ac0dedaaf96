#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Debug.h"
#include "game/core/files/StoreAPI.h"
#include "game/services/store/SavedContentModels.h"
#include "sdk/android/ToastSink.h"

namespace {

constexpr const char* kPack = "Ayodhya Station Announcements";
constexpr const char* kPlaying = "[StationAnnouncements] Ayodhya: playing \"Ayodhya Station Announcements\"";

bool Toasted(const std::string& text) {
  for (const auto& t : android::ToastSink::Posted())
    if (t.text == text) return true;
  return false;
}

std::vector<TrainSfxModel> SavedAnnouncements(const std::filesystem::path& dataDir) {
  std::vector<TrainSfxModel> records;
  const auto file = dataDir / "ST250829ANMODL.dat";
  if (!std::filesystem::exists(file)) return records;
  for (const auto& element : engine::OrderedJson::parse(StoreAPI::ReadAll(file.string())))
    records.push_back(element.get<TrainSfxModel>());
  return records;
}

}  // namespace

// The shipped run, from boot, against the game's own local content server: the Ayodhya pack
// downloaded behind its interstitial and applied to Ayodhya, then a quick-play ride there whose
// speakers play it. A second run on the same data folder rides straight away and hears the
// pack again, from the saved record and the cached bundle.
TEST(StoreAnnouncementScenario, ShippedScriptAppliesAPackThatTheRoutesRidesPlay) {
  testing_support::TempDir data;
  {
    engine::LogCapture log;
    android::ToastSink::Clear();
    ASSERT_EQ(scenario::RunGame(data.path(), scenario::ShippedScript("store-announcement.txt")), app::kExitOk) << log.Dump();
    EXPECT_TRUE(Toasted("Announcement applyed in Ayodhya route"));
    EXPECT_TRUE(log.Contains("Scene 'Ayodhya' (3) loaded")) << log.Dump();
    EXPECT_TRUE(log.Contains(kPlaying)) << log.Dump();
    EXPECT_FALSE(log.Contains("Failed to load station announcement bundle."));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(data.path() / "KestovarStore" / "KestovarBundle" / kPack));
  auto saved = SavedAnnouncements(data.path());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].bundleName, kPack);
  EXPECT_EQ(saved[0].routeName, "Ayodhya");
  EXPECT_TRUE(saved[0].isApply);

  const auto again = data.path() / "ride-again.txt";
  std::ofstream(again) << "20 press Canvas/Home/Modes/QuickPlayButton\n"
                          "45 quit\n";
  {
    engine::LogCapture log;
    ASSERT_EQ(scenario::RunGame(data.path(), again), app::kExitOk) << log.Dump();
    EXPECT_TRUE(log.Contains(kPlaying)) << log.Dump();
    EXPECT_FALSE(log.Contains("Downloading Started"));
  }
}
