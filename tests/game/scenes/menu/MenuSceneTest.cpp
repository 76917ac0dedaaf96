#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/scenes/menu/MenuScene.h"

using namespace engine;

namespace {

class MenuSceneTest : public testing_support::EngineTest {
 protected:
  MenuSceneTest() {
    SceneManager::AddToBuild("UI", [] { game::BuildMenuScene(); });
    SceneManager::AddToBuild("Ayodhya", [] { GameObject::Create("Route"); });
    SceneManager::LoadScene("UI");
    Step();
  }
  static bool WindowOpen() {
    Transform* w = GameObject::Find("Canvas/SettingsScreen")->transform()->Find("Window");
    return w && w->gameObject()->activeSelf();
  }
};

// The home screen's button opens the settings screen, whose close button hides it again.
TEST_F(MenuSceneTest, SettingsButtonOpensTheSettingsScreen) {
  ASSERT_FALSE(WindowOpen());
  ASSERT_TRUE(EventSystem::Press("Canvas/Home/SettingsButton"));
  Step();
  EXPECT_TRUE(WindowOpen());
  ASSERT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Close"));
  Step(30);
  EXPECT_FALSE(WindowOpen());
  EXPECT_TRUE(EventSystem::Press("Canvas/Home/SettingsButton")) << "nothing covers the home screen after closing";
}

// While a route loads, the loader's panel lies over every menu screen, so nothing can be
// pressed; the route then replaces the menu.
TEST_F(MenuSceneTest, LoadingPanelCoversTheMenuWhileARouteLoads) {
  ASSERT_TRUE(LoadingScreen::instance);
  EXPECT_EQ(LoadingScreen::instance->knownScenes, game::MenuRouteScenes());
  EXPECT_FALSE(LoadingScreen::instance->LoadingScreenObject->activeSelf());
  LoadingScreen::instance->LoadSceneWithoutDelay("Ayodhya");
  EXPECT_TRUE(LoadingScreen::instance->LoadingScreenObject->activeSelf());
  EXPECT_FALSE(EventSystem::Press("Canvas/Home/SettingsButton"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name == "Ayodhya"; }, 2));
}

}  // namespace
