#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "app/cli/ScriptRunner.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/net/ServerSettings.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainSelector.h"
#include "game/driving/world/Weather.h"
#include "game/flow/selection/CustomModeSelectionController.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/selection/LocomotiveDB.h"
#include "kits/railroad/Locomotive.h"
#include "sdk/ads/AdNetwork.h"

using kestovarstudio::custommode::modules::customModeModules;
using kestovar::CurrencyManager::CoinSystem;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

class CustomDrive : public testing_support::EngineTest {
 protected:
  // The game as the shipped script runs it: no in-app campaign (custom-drive.json).
  void Boot() {
    adnetwork::AdNetwork::SetLockstep(true);
    engine::ServerSettings::Current().messagingUrl = "http://127.0.0.1:9";
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
  }
  nlohmann::json StoredPrefs() const {
    auto text = engine::ReadTextFile(dataDir() / "prefs.json");
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
  }
};

// Whether the locomotive wears `texture` on one of its materials.
bool Wears(railroad::Locomotive* loco, const std::shared_ptr<engine::Texture2D>& texture) {
  for (engine::Renderer* r : loco->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
    for (const auto& m : r->sharedMaterials)
      if (m && m->mainTexture() == texture) return true;
  return false;
}

}  // namespace

// The shipped script on a first start: the quick-play ride and back, then the selection screen,
// a locked locomotive bought with coins, a coach rake and the weather picked, the ride started,
// the pantograph raised and the train driven away. The coins spent and the unlock are on disk,
// and the unlock holds after a restart.
TEST_F(CustomDrive, ShippedScriptBuysALocomotiveAndDrivesAway) {
  std::vector<std::string> errors;
  auto script = app::LoadScript(testing_support::SourceAssetsDir() / "scripts" / "custom-drive.txt", &errors);
  ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
  Boot();
  app::ScriptRunner runner(std::move(*script));
  ASSERT_TRUE(RunUntil([&] { return eng().quitRequested(); }, 300)) << "the script never reached its quit line";
  for (const auto& failure : runner.failures()) ADD_FAILURE() << failure;

  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Ayodhya");
  railroad::Locomotive* loco = customModeModules::locomotive.get();
  ASSERT_TRUE(loco) << "the route scene carries the custom-mode train";
  EXPECT_TRUE(loco->enginesOn) << "the pantograph was raised";
  EXPECT_GT(loco->speed, 5.0f) << "the train drove away";
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wap7);
  EXPECT_EQ(TrainSelector::coachType, kestovarstudio::Trains::Coach::CoachType::LHB);
  ASSERT_TRUE(UsefulApi::WeatherPreset);
  EXPECT_EQ(UsefulApi::WeatherPreset->name, "Rain");
  // The bought livery's own texture set dresses the locomotive.
  ASSERT_TRUE(LocomotiveDB::instance);
  LocomotiveUiModelPtr bought = LocomotiveDB::instance->Get(LocomotiveNames::WAP7_500D);
  ASSERT_TRUE(bought && bought->localTexture && !bought->localTexture->textures.empty());
  EXPECT_TRUE(Wears(loco, bought->localTexture->textures.front()));

  // On disk as the purchase left it: 1500 of the 2000 starting coins spent, the unlock kept.
  const std::string key = std::to_string(bought->id);
  nlohmann::json prefs = StoredPrefs();
  EXPECT_EQ(prefs.value("coins", -1), 500);
  EXPECT_TRUE(prefs.contains(key));

  RestartEngine();
  Boot();
  ASSERT_TRUE(RunUntil([] { return CustomModeSelectionController::Instance && LocomotiveDB::instance; }, 40));
  Step(2);
  EXPECT_EQ(CoinSystem::Balance(), 500);
  LocomotiveUiModelPtr again = CustomModeSelectionController::Instance->Locomotive()->GetModelByLocoName(
      LocomotiveNames::WAP7_500D);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->isUnlocked) << "the unlock bought in the last run holds";
}

namespace {

// Presses `path` as soon as it can be pressed (real time passes, so downloads land).
bool PressWhenReady(engine::Engine& eng, const std::string& path) {
  return eng.RunUntil(
      [&path] {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return engine::EventSystem::Press(path);
      },
      30);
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
  if (ActiveObject("Canvas/CommunityPrompt/Panel"))
    ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CommunityPrompt/Panel/JoinLater"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/Home/StartButton"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/RouteScreen/Routes/Ayodhya"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/RouteScreen/SelectButton"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/CustomModeScreen/LocomotiveButton"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/LocomotiveList/Liveries/Livery"));
  ASSERT_TRUE(PressWhenReady(eng(), "Canvas/CustomMode/CustomModeScreen/PlayButton"));
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Ayodhya"; }, 60)) << log_->Dump();
  Step(2);
  railroad::Locomotive* loco = customModeModules::locomotive.get();
  ASSERT_TRUE(loco);
  EXPECT_TRUE(WearsColour(loco, red));
}
