// The shunting mission on ShuntingYard in stepped time, as a player drives it: the yard
// master's lines, the stop on the approach, the rake uncoupled in siding 4, the locomotive at
// the buffer stop, the shunter backed onto the rake and the coupling, the result and its reward.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "app/cli/RouteLaunch.h"
#include "app/cli/ScriptRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonRecord.h"
#include "engine/ui/Text.h"
#include "game/core/files/StoreAPI.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/missions/Shunting.h"
#include "game/scenes/boot/GameScenes.h"
#include "kits/railroad/Locomotive.h"

using kestovarstudio::custommode::modules::customModeModules;
namespace TC = kestovarstudio::Trains::Coach;

namespace {

constexpr const char* kNext = "Canvas/Dialogue/Box/NextButton";
const std::string kCloseAd = "press AdCanvas/FullScreenAd/CloseButton";

class ShuntingScenario : public testing_support::EngineTest {
 protected:
  ShuntingScenario() { Prepare(); }

  void Prepare() {
    game::RegisterGameScenes();
    TrainSelector::locomotiveType = LocomotiveType::Wap7;
    TrainSelector::coachType = TC::CoachType::ICF;
    TrainSelector::eogType = TC::EOGType::NONE;
    TrainSelector::coachLimit = 3;
    app::ChooseCustomMode(false, "");
    app::ChooseMission(0);
  }

  void Load() {
    auto load = engine::SceneManager::LoadScene("ShuntingYard");
    ASSERT_FALSE(load->failed);
    ASSERT_TRUE(RunUntil([&] { return load->isDone; }, 30));
    Step();
    ASSERT_EQ(app::RouteBuildProblem("ShuntingYard"), "");
    player_ = customModeModules::locomotive;
    ASSERT_TRUE(player_);
  }

  // One input line run at once through the UI's event system, as a script gives it.
  bool Input(const std::string& line) {
    // The drive's interstitials come up when they please; the player closes them first.
    if (engine::GameObject::Find("AdCanvas/FullScreenAd") && line != kCloseAd) {
      RunUntil([] { return engine::GameObject::Find("AdCanvas/FullScreenAd/CloseButton") != nullptr; }, 30);
      Input(kCloseAd);
    }
    std::vector<std::string> errors;
    auto script = app::ParseScript("0 " + line + "\n", "test", &errors);
    if (!script) return false;
    app::ScriptRunner runner(std::move(*script));
    Step(3);
    for (const auto& f : runner.failures()) ADD_FAILURE() << f;
    return runner.failures().empty();
  }

  std::string ShownLine() {
    engine::GameObject* text = engine::GameObject::Find("Canvas/Dialogue/Box/Text");
    auto* label = text ? text->GetComponent<engine::Text>() : nullptr;
    return label ? label->text : "";
  }

  // Waits for the dialogue's button, checks the line on screen and presses it.
  void Answer(const std::string& expectedFragment) {
    ASSERT_TRUE(RunUntil([] { return engine::GameObject::Find(kNext) != nullptr; }, 15))
        << "no dialogue button for \"" << expectedFragment << "\"";
    EXPECT_NE(ShownLine().find(expectedFragment), std::string::npos) << ShownLine();
    ASSERT_TRUE(Input(std::string("press ") + kNext));
  }

  float Z(const railroad::Locomotive* loco) const { return loco->transform()->position().z; }

  // Drives at `kmh` until the locomotive passes z, then shuts the throttle.
  void DriveTo(const std::string& throttle, float kmh, float z) {
    ASSERT_TRUE(Input("slider " + throttle + " " + std::to_string(kmh)));
    ASSERT_TRUE(RunUntil([&] { return Z(customModeModules::locomotive.get()) >= z; }, 240))
        << "at z " << Z(customModeModules::locomotive.get());
    ASSERT_TRUE(Input("slider " + throttle + " 0"));
  }

  void StartAndBrief() {
    Answer("Raise the pantograph");
    for (const char* line : {"pantograph is up", "approach road", "Stop inside", "30 km/h", "Off you go"}) {
      SCOPED_TRACE(line);
      Answer(line);
    }
    ASSERT_TRUE(RunUntil([] { return engine::GameObject::Find("Canvas/CustomControls/Throttle") != nullptr; }, 10));
  }

  engine::Ref<railroad::Locomotive> player_;
};

// The coins saved in prefs.json; 0 before anything was saved.
int StoredCoins(const std::filesystem::path& dataDir) {
  if (!std::filesystem::exists(dataDir / "prefs.json")) return 0;
  auto prefs = engine::OrderedJson::parse(StoreAPI::ReadAll((dataDir / "prefs.json").string()));
  return prefs.value("coins", 0);
}

int ShownReward(const engine::LogCapture& log, const std::string& heading) {
  for (const auto& entry : log.Lines()) {
    const std::string& line = entry.text;
    if (line.find("[GameOverManager] " + heading + ":") == std::string::npos) continue;
    auto open = line.rfind('(');
    auto comma = line.find(", ", open);
    if (open == std::string::npos || comma == std::string::npos) return -1;
    return std::stoi(line.substr(comma + 2));
  }
  return -1;
}

}  // namespace

TEST_F(ShuntingScenario, RakeIsUncoupledFetchedByTheShunterAndTheRewardSavedOnce) {
  // A player past the first ride, whose wallet the boot scene sets up.
  std::ofstream(dataDir() / "prefs.json") << R"({"Session": 1, "TutorialComplete": 2, "Consent": 1, "coins": 100})";
  RestartEngine();
  Prepare();
  engine::LogCapture log;
  engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Scene 'UI' (1) loaded"); }, 30));
  ASSERT_NO_FATAL_FAILURE(Load());
  ASSERT_EQ(customModeModules::wagons.size(), 3u);
  StartAndBrief();
  auto* stopZone = engine::FindObjectOfType<ShuntingManager>();
  auto* bufferStop = engine::FindObjectOfType<ShuntingTrigger>();
  auto* coupler = engine::FindObjectOfType<ShuntCoupller>();
  ASSERT_TRUE(stopZone && bufferStop && coupler) << "the mission's zones are not on";
  EXPECT_EQ(bufferStop->Locomotive.get(), player_.get());

  // The stop zone on the approach (570..630 m).
  ASSERT_NO_FATAL_FAILURE(DriveTo("Canvas/CustomControls/Throttle", 15, 580));
  ASSERT_TRUE(RunUntil([&] { return stopZone->stoped; }, 60)) << "at z " << Z(player_.get());
  EXPECT_FALSE(engine::GameObject::Find("Canvas/CustomControls")) << "the controls stay up at the stop";
  Answer("Well stopped");

  // Into siding 4 behind the black screen, then the rake uncoupled.
  ASSERT_TRUE(RunUntil([] { return engine::GameObject::Find("Canvas/Shunting/DecoupleButton") != nullptr; }, 5));
  EXPECT_NEAR(player_->transform()->position().x, 0.0f, 0.5f) << "not on siding 4";
  ASSERT_TRUE(Input("press Canvas/Shunting/DecoupleButton"));
  EXPECT_EQ(player_->connectedWagonCount(), 0);
  Answer("Uncoupled");

  // On to the buffer stop (920..960 m), the shunter taken and started.
  ASSERT_NO_FATAL_FAILURE(DriveTo("Canvas/CustomControls/Throttle", 10, 925));
  ASSERT_TRUE(RunUntil([&] { return bufferStop->isStopped; }, 60)) << "at z " << Z(player_.get());
  for (const char* line : {"Hold it there", "diesel shunter", "reverser", "Back it gently", "Climb into"}) {
    SCOPED_TRACE(line);
    Answer(line);
  }
  railroad::Locomotive* shunter = customModeModules::locomotive.get();
  ASSERT_TRUE(shunter);
  ASSERT_NE(shunter, player_.get());
  EXPECT_EQ(shunter->gameObject()->name, "Shunter");
  Answer("You are in the shunter");
  EXPECT_TRUE(shunter->enginesOn);

  // Backed onto the rake: coupled once, and the result once its line is answered.
  ASSERT_TRUE(Input("slider Canvas/Shunting/Reverser -12"));
  EXPECT_LT(shunter->speed, 0.0f + 1e-3f);
  ASSERT_TRUE(RunUntil([&] { return coupler->coupled(); }, 200)) << "shunter at z " << Z(shunter);
  EXPECT_EQ(shunter->connectedWagonCount(), 3);
  EXPECT_EQ(player_->connectedWagonCount(), 0);
  EXPECT_TRUE(player_->emergencyBrakes) << "the locomotive left at the buffer stop is held";
  Answer("Coupled!");
  ASSERT_TRUE(RunUntil([&] { return log.Contains("[GameOverManager] MISSION COMPLETE"); }, 5));
  EXPECT_FALSE(log.Contains("Mission Failed")) << log.Dump();

  // The trip-end panel's way back to the menus credits the reward, on disk, once.
  const int before = StoredCoins(dataDir());
  int reward = ShownReward(log, "MISSION COMPLETE");
  EXPECT_GE(reward, 1500);
  EXPECT_LT(reward, 2001);
  const std::string mainMenu = "GameOver/GameOverUi/RewardScreen/Panel/MainMenu/MainMenuButton";
  ASSERT_TRUE(RunUntil([&] { return engine::GameObject::Find(mainMenu) != nullptr; }, 20));
  RunFor(2);
  ASSERT_TRUE(Input("press " + mainMenu));
  ASSERT_TRUE(RunUntil(
      [&] {
        if (engine::GameObject::Find("AdCanvas/FullScreenAd/CloseButton")) Input(kCloseAd);
        return log.Count("Scene 'UI' (1) loaded") == 2;
      },
      60));
  EXPECT_EQ(before, 100);
  EXPECT_EQ(StoredCoins(dataDir()), before + reward);
  EXPECT_EQ(log.Count("[GameOverManager] MISSION COMPLETE"), 1);
}

// Running through the stop zone without a standstill fails the mission once, and no line of
// the stop plays.
TEST_F(ShuntingScenario, RunningThroughTheStopZoneFailsOnce) {
  engine::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(Load());
  StartAndBrief();
  auto* stopZone = engine::FindObjectOfType<ShuntingManager>();
  ASSERT_TRUE(stopZone);
  ASSERT_TRUE(Input("slider Canvas/CustomControls/Throttle 20"));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("[GameOverManager] OOPS!: Mission Failed"); }, 200))
      << "at z " << Z(player_.get());
  EXPECT_FALSE(stopZone->stoped);
  EXPECT_GT(Z(player_.get()), 630.0f - 30.0f);
  RunFor(10);
  EXPECT_EQ(log.Count("[GameOverManager] OOPS!: Mission Failed"), 1) << log.Dump();
}

// Without a mission the yard is a plain custom-mode drive: no zone can end it.
TEST_F(ShuntingScenario, WithoutAMissionTheZonesStayOff) {
  app::ChooseMission(std::nullopt);
  ASSERT_NO_FATAL_FAILURE(Load());
  EXPECT_FALSE(engine::FindObjectOfType<ShuntingManager>());
  EXPECT_FALSE(engine::GameObject::Find("Canvas/Shunting"));
  ASSERT_TRUE(engine::GameObject::Find("Shunter")) << "the yard's shunter stands in siding 5 anyway";
}
