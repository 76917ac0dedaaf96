// The mission cards of the built menu scene, pressed by their paths.
#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/menu/HomeScreenHelper.h"
#include "game/flow/missions/MissionSelection.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/scenes/templates/Templates.h"
#include "sdk/android/ToastSink.h"

using namespace engine;

namespace {

// A player past the first ride and the tutorial, so the menu's navigation is free.
class MissionMenuTest : public testing_support::EngineTest {
 protected:
  // Leaves each test on the open mission screen. The preferences are written before the menu scene
  // loads, so that its start-up code already finds them, and the Missions button is pressed once
  // the menu has had two steps.
  void SetUp() override {
    PlayerPrefs::SetInt("popupShowCount", 1);
    PlayerPrefs::SetInt("Session", 1);
    PlayerPrefs::SetInt(HomeScreenHelper::kTutorialKey, 2);
    PlayerPrefs::SetInt("isMission", 1);  // left over from an earlier run
    game::RegisterBuiltInTemplates();
    SceneManager::AddToBuild("UI", [] { game::BuildMenuScene(); });
    SceneManager::AddToBuild("AutoMaticWaterPlant", [] { GameObject::Create("Route"); });
    SceneManager::LoadScene("UI");
    Step(2);
    // Drops what was posted while the menu loaded, so that a later search of the toasts finds just
    // what the test itself caused.
    android::ToastSink::Clear();
    ASSERT_TRUE(EventSystem::Press("Canvas/Home/Modes/MissionsButton"));
    Step();
  }
  static std::string Text(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* label = go ? go->GetComponent<engine::Text>() : nullptr;
    return label ? label->text : "<none>";
  }
};

TEST_F(MissionMenuTest, OpeningTheMenuClearsTheStoredMissionFlag) {
  // The fixture stored 1 before loading, so 0 means the flag was overwritten. The fallback of -1
  // tells a stored 0 from a key that is gone.
  EXPECT_EQ(PlayerPrefs::GetInt("isMission", -1), 0);
}

TEST_F(MissionMenuTest, LockedMissionsAnswerWithTheirOwnDialog) {
  struct Case {
    const char* card;
    const char* text;
  } cases[] = {
      {"Canvas/MissionScreen/Missions/Decoupling/PlayButton", MissionSelection::kDecouplingLockedText},
      {"Canvas/MissionScreen/Missions/Shunting/PlayButton", MissionSelection::kShuntingLockedText},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(EventSystem::Press(c.card)) << c.card;
    RunFor(1);
    EXPECT_EQ(Text("[DilougeBox]/Popup/Heading"), "Mission Locked") << c.card;
    EXPECT_EQ(Text("[DilougeBox]/Popup/Description"), c.text) << c.card;
    EXPECT_EQ(Text("[DilougeBox]/Popup/PrimaryButton/Text"), "OK") << c.card;
    // Each dialog is dismissed inside the loop and given a second to go, so the next card is not
    // pressed underneath it and its texts are not mistaken for the next dialog's.
    ASSERT_TRUE(EventSystem::Press("[DilougeBox]/Popup/PrimaryButton")) << c.card;
    RunFor(1);
  }
  EXPECT_EQ(SceneManager::GetActiveScene().name, "UI");
}

// Without an ad network the washing plant's ad cannot be shown: the toast, and no ride.
TEST_F(MissionMenuTest, WashingPlantWithoutAnAdSaysSoAndStartsNothing) {
  ASSERT_TRUE(EventSystem::Press("Canvas/MissionScreen/Missions/WashingPlant/PlayButton"));
  RunFor(1);
  EXPECT_EQ(Text("[DilougeBox]/Popup/Heading"), "Do you want to play?");
  EXPECT_EQ(Text("[DilougeBox]/Popup/PrimaryButton/Text"), "Continue");
  ASSERT_TRUE(EventSystem::Press("[DilougeBox]/Popup/PrimaryButton"));
  RunFor(3);
  bool toasted = false;
  // Looks through the whole posted list rather than at the last toast, so another message within
  // the three seconds cannot hide the expected one.
  for (const auto& t : android::ToastSink::Posted()) toasted = toasted || t.text == "Ad Not Available";
  EXPECT_TRUE(toasted);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "UI");
}

}  // namespace
