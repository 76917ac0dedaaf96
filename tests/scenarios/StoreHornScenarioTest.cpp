#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Debug.h"
#include "game/driving/train/TrainSelector.h"
#include "game/core/files/StoreAPI.h"
#include "game/services/store/SavedContentModels.h"
#include "sdk/android/ToastSink.h"

namespace {

bool Toasted(const std::string& text) {
  for (const auto& t : android::ToastSink::Posted())
    if (t.text == text) return true;
  return false;
}

std::vector<HornSfxModel> SavedHorns(const std::filesystem::path& dataDir) {
  std::vector<HornSfxModel> horns;
  const auto file = dataDir / "HF20260717QPLRXHF.dat";
  if (!std::filesystem::exists(file)) return horns;
  for (const auto& element : engine::OrderedJson::parse(StoreAPI::ReadAll(file.string())))
    horns.push_back(element.get<HornSfxModel>());
  return horns;
}

// As the script's header says: a player past the first ride, the campaign server pointed away.
int RunGame(const std::filesystem::path& dataDir, const std::filesystem::path& script) {
  return scenario::RunGame(dataDir, script, scenario::CampaignPointedAway());
}

}  // namespace

// The shipped run, from boot, against the game's own local content server: the horns tab, the
// freight horn behind its rewarded ad, applied for the Wdg, back to the menu, and a ride on a
// Wdg that takes that horn. A second run on the same data folder finds it cached and applied:
// its download screen applies nothing again and downloads nothing.
TEST(StoreHornScenario, ShippedScriptDownloadsAndAppliesAHornThatASecondRunFindsApplied) {
  testing_support::TempDir data;
  std::ofstream(data.path() / "prefs.json") << R"({"Session": 1, "TutorialComplete": 2})";
  {
    engine::LogCapture log;
    android::ToastSink::Clear();
    ASSERT_EQ(RunGame(data.path(), scenario::ShippedScript("store-horn.txt")), app::kExitOk) << log.Dump();
    EXPECT_TRUE(log.Contains("Scene 'Store' (2) loaded"));
    EXPECT_TRUE(Toasted("Download completed: Deep Freight Horn. Click 'Apply' to set the horn."));
    EXPECT_TRUE(Toasted("Horn applied for Wdg."));
    EXPECT_EQ(log.Count("Scene 'UI' (1) loaded"), 2) << "the store's back led to the menu";
    // The ride: the train's preparation took the applied horn, and the route scene loaded it.
    EXPECT_TRUE(log.Contains("Scene 'Ayodhya' (3) loaded"));
    EXPECT_TRUE(log.Contains("ConfigHornRoutine: Using existing override horn"));
    EXPECT_FALSE(log.Contains("Failed to load horn pack"));
    ASSERT_TRUE(TrainSelector::hornSfxModel);
    EXPECT_EQ(TrainSelector::hornSfxModel->bundleName, "Deep Freight Horn");
    EXPECT_EQ(TrainSelector::hornSfxModel->locomotiveType, LocomotiveType::Wdg);
  }
  const auto bundle = data.path() / "KestovarStore" / "KestovarBundle" / "Deep Freight Horn";
  ASSERT_TRUE(std::filesystem::is_regular_file(bundle));
  const auto downloaded = std::filesystem::last_write_time(bundle);
  auto horns = SavedHorns(data.path());
  ASSERT_EQ(horns.size(), 1u);
  EXPECT_EQ(horns[0].bundleName, "Deep Freight Horn");
  EXPECT_EQ(horns[0].locomotiveType, LocomotiveType::Wdg);
  EXPECT_TRUE(horns[0].isApply);

  // The second visit presses the item's action button: on a cached, applied horn it only says
  // so. Had the bundle not counted as cached, the press would have opened the ad's
  // confirmation instead.
  const auto again = data.path() / "store-horn-again.txt";
  std::ofstream(again) << "18 press PromotionalBannerUI/Background/Panel/CloseButton\n"
                          "20 press Canvas/Home/Modes/StoreButton\n"
                          "22 press Canvas/Home/HornButton\n"
                          "26 press Canvas/Selection/DlcData/Cards/Deep Freight Horn\n"
                          "27 press Canvas/Download/DownloadButton\n"
                          "28 press Canvas/TopBar/BackButton\n"
                          "29 press Canvas/TopBar/BackButton\n"
                          "30 press Canvas/TopBar/BackButton\n"
                          "33 quit\n";
  {
    engine::LogCapture log;
    android::ToastSink::Clear();
    ASSERT_EQ(RunGame(data.path(), again), app::kExitOk) << log.Dump();
    EXPECT_TRUE(Toasted("Horn already applied for Deep Freight Horn."));
    EXPECT_FALSE(log.Contains("Downloading Started"));
  }
  EXPECT_EQ(std::filesystem::last_write_time(bundle), downloaded) << "nothing was downloaded again";
  horns = SavedHorns(data.path());
  ASSERT_EQ(horns.size(), 1u);
  EXPECT_TRUE(horns[0].isApply);
}
