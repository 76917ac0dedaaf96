#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/economy/CoinsAnimation.h"
#include "game/flow/menu/BackButton.h"
#include "game/scenes/menu/HomeMenu.h"
#include "game/flow/menu/HomeScreenHelper.h"
#include "game/flow/menu/RouteSelection.h"
#include "game/flow/selection/CustomModeSelectionController.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/services/selection/BuiltInCatalogue.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/LocomotiveDB.h"
#include "sdk/android/ToastSink.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;

namespace {

// The menu scene as the game builds it, over two stand-in routes, on a start where the
// community prompt is not due (it would cover the home screen).
class HomeMenuTest : public testing_support::EngineTest {
 protected:
  void Load(int rides, int tutorialState) {
    PlayerPrefs::SetInt("popupShowCount", 1);
    PlayerPrefs::SetInt("Session", rides);
    PlayerPrefs::SetInt(HomeScreenHelper::kTutorialKey, tutorialState);
    SceneManager::AddToBuild("UI", [] { game::BuildMenuScene(); });
    for (const char* route : {"Ayodhya", "Mumbai"})
      SceneManager::AddToBuild(route, [] { GameObject::Create("Route"); });
    SceneManager::LoadScene("UI");
    Step(2);
  }
  static bool Active(const char* path) {
    GameObject* go = GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  static std::string Text(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* label = go ? go->GetComponent<engine::Text>() : nullptr;
    return label ? label->text : "<none>";
  }
  bool RideLoads(const std::string& route) {
    return RunUntil([&] { return SceneManager::GetActiveScene().name == route; }, 5);
  }
};

TEST_F(HomeMenuTest, TheFirstStartsPlayButtonDrivesAyodhya) {
  Load(0, 0);
  EXPECT_EQ(Text("Canvas/Home/StartButton/Text"), "PLAY");
  EXPECT_TRUE(Active("Canvas/Tutorial/Bubble"));
  ASSERT_TRUE(EventSystem::Press("Canvas/Home/StartButton"));
  ASSERT_TRUE(RideLoads("Ayodhya"));
  EXPECT_EQ(PlayerPrefs::GetInt("Session", 0), 1);
}

// The second visit walks the tutorial to the route pick, which finishes it and frees the way
// back; the pick leads on to the custom-mode screen, and home puts the route pick back.
TEST_F(HomeMenuTest, TheTutorialLeadsThroughTheRoutePickAndThenLetsGo) {
  Load(1, 1);
  EXPECT_EQ(Text("Canvas/Home/StartButton/Text"), "START");
  EXPECT_FALSE(EventSystem::Press("Canvas/TopBar/BackButton"));
  ASSERT_TRUE(EventSystem::Press("Canvas/Home/StartButton"));
  EXPECT_TRUE(Active("Canvas/CustomMode/RouteScreen"));
  EXPECT_EQ(Text("Canvas/TopBar/Title"), "Custom Mode");
  EXPECT_EQ(Text("Canvas/Tutorial/Bubble/Text"), "Pick a route, then tap SELECT to choose your train.");
  EXPECT_EQ(PlayerPrefs::GetInt(HomeScreenHelper::kTutorialKey, 0), 2);

  ASSERT_TRUE(EventSystem::Press("Canvas/CustomMode/RouteScreen/Routes/Mumbai"));
  ASSERT_TRUE(EventSystem::Press("Canvas/CustomMode/RouteScreen/SelectButton"));
  EXPECT_EQ(RouteSelection::Instance->routeName, "Mumbai");
  EXPECT_TRUE(Active("Canvas/CustomMode/CustomModeScreen"));
  EXPECT_FALSE(Active("Canvas/CustomMode/RouteScreen"));
  EXPECT_FALSE(Active("Canvas/Tutorial/Bubble"));

  // The selection screen's lists are screens of the stack: back from one returns to the
  // custom-mode screen, not to the route pick, whose play button starts the preparation.
  ASSERT_TRUE(EventSystem::Press("Canvas/CustomMode/CustomModeScreen/LocomotiveButton"));
  EXPECT_FALSE(Active("Canvas/CustomMode/CustomModeScreen"));
  ASSERT_TRUE(EventSystem::Press("Canvas/TopBar/BackButton"));
  EXPECT_TRUE(Active("Canvas/CustomMode/CustomModeScreen"));
  EXPECT_FALSE(Active("Canvas/CustomMode/RouteScreen"));
  ASSERT_TRUE(EventSystem::Press("Canvas/CustomMode/CustomModeScreen/PlayButton"));
  EXPECT_TRUE(log_->Contains("PlayGame: Called with no arguments"));

  ASSERT_TRUE(EventSystem::Press("Canvas/TopBar/BackButton"));
  EXPECT_TRUE(Active("Canvas/Home"));
  EXPECT_FALSE(Active("Canvas/TopBar/BackButton"));
  Transform* custom = GameObject::Find("Canvas")->transform()->Find("CustomMode");
  ASSERT_TRUE(custom);
  EXPECT_FALSE(custom->gameObject()->activeSelf());
  EXPECT_FALSE(custom->Find("CustomModeScreen")->gameObject()->activeSelf());
  EXPECT_TRUE(custom->Find("RouteScreen")->gameObject()->activeSelf());
}

// A button whose screen or scene is not built yet tells the player and stays home; once the
// screen has content, or the build list has the scene, the same button opens it.
TEST_F(HomeMenuTest, ButtonsOfWhatIsNotBuiltSayComingSoonUntilItIs) {
  Load(3, 2);
  // The mission screen has its cards (MissionMenu); the store is not in this build list.
  for (const char* path : {"Canvas/Home/Modes/StoreButton"}) {
    SCOPED_TRACE(path);
    android::ToastSink::Clear();
    ASSERT_TRUE(EventSystem::Press(path));
    Step();
    EXPECT_EQ(android::ToastSink::LastText(), "Coming Soon..");
    EXPECT_EQ(BackButton::instance->currentScreenIndex, game::kHomeScreen);
  }

  Transform* missions = GameObject::Find("Canvas")->transform()->Find("MissionScreen");
  ASSERT_TRUE(missions);
  GameObject::Create("MissionList", missions);
  android::ToastSink::Clear();
  ASSERT_TRUE(EventSystem::Press("Canvas/Home/Modes/MissionsButton"));
  EXPECT_EQ(BackButton::instance->currentScreenIndex, game::kMissionScreen);
  EXPECT_EQ(android::ToastSink::LastText(), "");
  BackButton::instance->OnBackButtonPress();

  SceneManager::AddToBuild(game::kStoreScene, [] { GameObject::Create("Store"); });
  ASSERT_TRUE(EventSystem::Press("Canvas/Home/Modes/StoreButton"));
  ASSERT_TRUE(RideLoads(game::kStoreScene));
}

TEST_F(HomeMenuTest, ACareerCardsPlayButtonDrivesItsRoute) {
  Load(3, 2);
  ASSERT_TRUE(EventSystem::Press("Canvas/Home/Modes/CareerButton"));
  EXPECT_EQ(Text("Canvas/TopBar/Title"), "Career Mode");
  RunFor(0.6);  // the cards scale in
  ASSERT_TRUE(EventSystem::Press("Canvas/CareerScreen/Cards/Mumbai"));
  ASSERT_TRUE(EventSystem::Press("Canvas/CareerScreen/Cards/Mumbai/Details/PlayButton"));
  ASSERT_TRUE(RideLoads("Mumbai"));
  EXPECT_EQ(PlayerPrefs::GetInt("Session", 0), 3);
}

// The wallet's notifications reach the menu's counter, and a credit with the burst sends the
// coins to the counter's icon; the XP label shows the stored total.
TEST_F(HomeMenuTest, TheTopBarShowsCoinsAndExperience) {
  PlayerPrefs::SetInt("coins", 2000);
  PlayerPrefs::SetInt("UserXP", 12345);
  GameObject* wallet = GameObject::Create("Wallet");
  wallet->AddComponent<CoinSystem>();
  Load(3, 2);
  EXPECT_EQ(Text("Canvas/TopBar/XP/Text"), "12,345");
  RunFor(3.5);
  EXPECT_EQ(Text("Canvas/TopBar/Coins/Text"), "2,000");

  ASSERT_TRUE(CoinsAnimation::instance);
  CoinSystem::Instance->AddMoney(500, true);
  RunFor(3.5);
  EXPECT_EQ(Text("Canvas/TopBar/Coins/Text"), "2,500");
  const Vector3 icon = GameObject::Find("Canvas/TopBar/Coins/Icon")->transform()->position();
  for (const auto& coin : CoinsAnimation::instance->coins) {
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_NEAR((coin->position() - icon).magnitude(), 0, 1e-3);
  }
}

}  // namespace

namespace {

// With the boot scene's catalogues the fixed trains go through the selection screen's services
// and its train preparation, whatever the entries' lock state. The preparation fails here (no
// base sound packs) and the player stays on the menu with the toast; the ride was counted all
// the same.
TEST_F(HomeMenuTest, FixedTrainsGoThroughTheSelectionServices) {
  // Their entries are scene data, set before they wake.
  GameObject* catalogues = GameObject::Create("Catalogues");
  catalogues->SetActive(false);
  catalogues->AddComponent<LocomotiveDB>()->locomotiveUiModel = selection::BuiltInLocomotives();
  catalogues->AddComponent<CoachDB>()->coachUiModel = selection::BuiltInCoaches();
  catalogues->SetActive(true);
  Load(3, 2);
  CustomModeSelectionController* selection = CustomModeSelectionController::Instance.get();
  ASSERT_TRUE(selection);

  android::ToastSink::Clear();
  ASSERT_TRUE(EventSystem::Press("Canvas/Home/Modes/QuickPlayButton"));
  ASSERT_TRUE(selection->Locomotive()->SelectedLocomotive());
  EXPECT_EQ(selection->Locomotive()->SelectedLocomotive()->locomotiveName, LocomotiveNames::WAP7_TORVE);
  EXPECT_EQ(selection->Coach()->SelectedCoach()->coachName, CoachNames::MAHAMANA);
  EXPECT_TRUE(log_->Contains("PlayGame: Called with RouteName=Ayodhya, overrideAd=True"));
  EXPECT_EQ(PlayerPrefs::GetInt("Session", 0), 4);
  ASSERT_TRUE(RunUntil([] { return android::ToastSink::LastText() == CustomModeSelectionController::kFailedToast; }, 30));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "UI");

  selection->Locomotive()->SetSelectedLocomotive(nullptr);
  BackButton::instance->OpenScreen(game::kCareerScreen);
  RunFor(0.6);
  ASSERT_TRUE(EventSystem::Press("Canvas/CareerScreen/Cards/Ayodhya"));
  ASSERT_TRUE(EventSystem::Press("Canvas/CareerScreen/Cards/Ayodhya/Details/PlayButton"));
  ASSERT_TRUE(selection->Locomotive()->SelectedLocomotive());
  EXPECT_EQ(selection->Locomotive()->SelectedLocomotive()->locomotiveName, LocomotiveNames::WAP7_KORDAN);
  EXPECT_FALSE(selection->Locomotive()->SelectedLocomotive()->isUnlocked) << "a locked livery all the same";
  EXPECT_EQ(PlayerPrefs::GetInt("Session", 0), 4);
}

}  // namespace
