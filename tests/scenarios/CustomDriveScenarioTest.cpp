#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainSelector.h"
#include "game/driving/world/Weather.h"
#include "game/flow/selection/CustomModeSelectionController.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/selection/BuiltInCatalogue.h"
#include "game/services/selection/LocomotiveDB.h"
#include "kits/railroad/Locomotive.h"
#include "sdk/ads/AdNetwork.h"

using kestovarstudio::custommode::modules::customModeModules;
using kestovar::CurrencyManager::CoinSystem;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

class CustomDrive : public testing_support::EngineTest {
 protected:
  // A game that talks to no server: no campaign, no promotion, so presses by path land at once.
  void Boot() {
    adnetwork::AdNetwork::SetLockstep(true);
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
  }
};

nlohmann::json StoredPrefs(const std::filesystem::path& dataDir) {
  auto text = engine::ReadTextFile(dataDir / "prefs.json");
  return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

// As the script's header says: the game's own local content server, the campaign pointed away.
int RunGame(const std::filesystem::path& dataDir, const std::filesystem::path& script) {
  return scenario::RunGame(dataDir, script, scenario::CampaignPointedAway());
}

}  // namespace

// The shipped script on a first start, as the game runs it: the quick-play ride and back, then
// the selection screen, a locked locomotive bought with coins, a coach rake and the weather
// picked, the ride started, the pantograph raised and the train driven away (every line acts,
// or the run would not end cleanly). The coins spent and the unlock are on disk, and a second
// start picks the bought locomotive without an unlock offer.
TEST(CustomDriveScenario, ShippedScriptBuysALocomotiveAndDrivesAway) {
  testing_support::TempDir data;
  {
    engine::LogCapture log;
    ASSERT_EQ(RunGame(data.path(), scenario::ShippedScript("custom-drive.txt")), app::kExitOk) << log.Dump();
    EXPECT_TRUE(log.Contains("OnLocomotivePurchase: Locomotive WAP7_500D purchased via coins."));
    EXPECT_TRUE(log.Contains("PlayGameRoutine: Loading scene with selected route Ayodhya"));
    EXPECT_TRUE(log.Contains("[RouteScene] custom-mode drive: Wap7 with 8 coach(es)"));
    EXPECT_EQ(log.Count("Scene 'Ayodhya' (3) loaded"), 2) << "the quick-play ride, then the custom-mode ride";
  }
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wap7);
  EXPECT_EQ(TrainSelector::coachType, kestovarstudio::Trains::Coach::CoachType::LHB);
  ASSERT_TRUE(UsefulApi::WeatherPreset);
  EXPECT_EQ(UsefulApi::WeatherPreset->name, "Rain");

  // On disk as the purchase left it: 1500 of the 2000 starting coins spent, the unlock kept.
  const std::string key = std::to_string(selection::kLocomotiveIdBase + static_cast<int>(LocomotiveNames::WAP7_500D));
  nlohmann::json prefs = StoredPrefs(data.path());
  EXPECT_EQ(prefs.value("coins", -1), 500);
  EXPECT_TRUE(prefs.contains(key));

  const auto again = data.path() / "custom-drive-again.txt";
  std::ofstream(again) << "18 press PromotionalBannerUI/Background/Panel/CloseButton\n"
                          "20 press Canvas/Home/StartButton\n"
                          "21 press Canvas/CustomMode/RouteScreen/Routes/Ayodhya\n"
                          "22 press Canvas/CustomMode/RouteScreen/SelectButton\n"
                          "23 press Canvas/CustomMode/CustomModeScreen/LocomotiveButton\n"
                          "24 press Canvas/LocomotiveList/Locomotives/WAP7_500D\n"
                          "25 press Canvas/CustomMode/CustomModeScreen/PlayButton\n"
                          "50 quit\n";
  {
    engine::LogCapture log;
    ASSERT_EQ(RunGame(data.path(), again), app::kExitOk) << log.Dump();
    EXPECT_TRUE(log.Contains("Locomotive Selected WAP7_500D"));
    EXPECT_FALSE(log.Contains("Opening unlock dialog")) << "the unlock bought in the last run holds";
    EXPECT_TRUE(log.Contains("[RouteScene] custom-mode drive: Wap7 with 8 coach(es)"));
  }
  EXPECT_EQ(StoredPrefs(data.path()).value("coins", -1), 500);
}

namespace {

// Presses `path` as soon as it can be pressed (real time passes, so downloads land).
bool PressWhenReady(engine::Engine& eng, const std::string& path) {
  return scenario::PacedUntil(eng, [&path] { return engine::EventSystem::Press(path); }, 30);
}

bool ActiveObject(const std::string& path) {
  engine::GameObject* go = engine::GameObject::Find(path);
  return go && go->activeInHierarchy();
}

// Whether the locomotive wears a texture of that colour on one of its materials.
bool WearsColour(railroad::Locomotive* loco, engine::Color32 c) {
  for (engine::Renderer* r : loco->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
    for (const auto& m : r->sharedMaterials) {
      auto t = m ? m->mainTexture() : nullptr;
      if (!t || t->width() <= 0) continue;
      engine::Color32 p = t->GetPixel(t->width() / 2, t->height() / 2);
      if (p.r == c.r && p.g == c.g && p.b == c.b) return true;
    }
  return false;
}

}  // namespace

// A livery the player owns from the store: listed above the locomotive list, picked there, and
// worn by the locomotive of the ride.
TEST_F(CustomDrive, StoreLiveryIsWornByTheRidesLocomotive) {
  const engine::Color32 red{220, 20, 20, 255};
  {
    engine::Texture2D body(4, 4, red);
    std::vector<engine::BundleItem> items{{"Wap7_Body", engine::AssetKind::Texture, "Wap7_Body.png", body.EncodeToPNG()}};
    std::filesystem::create_directories(dataDir() / "KestovarStore" / "KestovarBundle");
    ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "KestovarStore" / "KestovarBundle" / "RedWap7",
                                        engine::BuildBundle(items)));
  }
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "L250826DMODL.dat",
                                      std::string(R"([{"liveryName": "RedWap7", "trainIndex": 0, "icon": null}])")));
  // A player past the first ride and the tutorial.
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "prefs.json", std::string(R"({"Session": 1, "TutorialComplete": 2})")));
  RestartEngine();
  Boot();
  ASSERT_TRUE(RunUntil([] { return CustomModeSelectionController::Instance != nullptr; }, 40));
  RunFor(3);
  if (ActiveObject("Canvas/CommunityPrompt/Panel")) {
    ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CommunityPrompt/Panel/JoinLater"));
  }
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/Home/StartButton"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/RouteScreen/Routes/Ayodhya"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/RouteScreen/SelectButton"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/CustomModeScreen/LocomotiveButton"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/LocomotiveList/Liveries/Livery"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/CustomModeScreen/PlayButton"));
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Ayodhya"; }, 60)) << log_->Dump();
  Step(2);
  railroad::Locomotive* loco = customModeModules::locomotive.get();
  ASSERT_TRUE(loco) << "the route scene carries the custom-mode train";
  EXPECT_TRUE(WearsColour(loco, red));
  // And it drives: the pantograph up, then away.
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/EngineStart/PantographButton"));
  ASSERT_TRUE(RunUntil([] { return engine::GameObject::Find("Canvas/CustomControls/Throttle") != nullptr; }, 10));
  engine::GameObject::Find("Canvas/CustomControls/Throttle")->GetComponent<engine::Slider>()->SetValue(30);
  RunFor(20);
  EXPECT_TRUE(loco->enginesOn);
  EXPECT_GT(loco->speed, 5.0f);
}
