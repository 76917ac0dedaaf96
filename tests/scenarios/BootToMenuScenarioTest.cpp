#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/scenes/menu/MenuScene.h"

using testing_support::EngineTest;

namespace {

class BootToMenu : public EngineTest {};

}  // namespace

// From the boot scene the boot loader brings up "UI", and the shipped script opens and closes
// the settings screen twice. A press on a button that is missing, hidden or covered is a script
// failure, so a clean run says that the menu was there, the settings screen opened, and closing
// it uncovered the home screen again. Frames are paced a little so the loopback requests of the
// boot (ad-unit ids, switches, the connection probe) answer as they would in a real run.
TEST_F(BootToMenu, ShippedScriptOpensAndClosesTheSettingsScreen) {
  game::RegisterGameScenes();
  engine::SceneManager::LoadScene(0);
  const auto run = scenario::RunShippedScript(eng(), "boot-to-menu.txt", 40);
  ASSERT_TRUE(run.ended) << run.Why();
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "UI");
  EXPECT_FALSE(log_->Contains(engine::LogLevel::Error, "[LoadHomeScreen]"));
}

// The same from the command line, as a newcomer runs it: `trainsim --headless --script` with no
// route boots as the game does, against its own local content server, as fast as the CPU
// allows. A script line that did nothing makes the exit code 1.
TEST(BootToMenuCommandLine, HeadlessScriptFromBootEndsCleanly) {
  testing_support::TempDir data;
  engine::LogCapture log;
  const int code = scenario::RunGame(data.path(), scenario::ShippedScript("boot-to-menu.txt"));
  EXPECT_EQ(code, app::kExitOk) << log.Dump();
  EXPECT_TRUE(log.Contains("[LoadHomeScreen] Loading \"UI\", attempt 1 of 3"));
  EXPECT_TRUE(log.Contains("Scene 'UI' (1) loaded"));
}

// The loader's list of routes and the game's build list agree, so no route the menu offers is
// refused as unknown.
TEST_F(BootToMenu, EveryMenuRouteIsInTheBuild) {
  game::RegisterGameScenes();
  std::vector<std::string> built;
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    built.push_back(engine::SceneManager::GetSceneNameByBuildIndex(i));
  for (const std::string& route : game::MenuRouteScenes())
    EXPECT_NE(std::find(built.begin(), built.end(), route), built.end()) << route;
}
