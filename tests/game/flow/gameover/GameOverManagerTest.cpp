// The trip-end panel: the reward it draws, the late main-menu button, and the two exits, each
// of which credits once and leads back to the menus.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuild.h"
#include "game/core/economy/CoinSystem.h"
#include "game/flow/gameover/GameFinish.h"
#include "game/flow/gameover/GameOverManager.h"
#include "game/flow/gameover/TripEndScreen.h"
#include "game/services/store/GameStoreManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/tween/Tween.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;
namespace ui = engine::ui;

namespace {

constexpr const char* kDouble = "GameOver/GameOverUi/RewardScreen/Panel/DoubleRewardButton";
constexpr const char* kMainMenu = "GameOver/GameOverUi/RewardScreen/Panel/MainMenu/MainMenuButton";

class TripEndPanel : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Boot", [this] {
      ++bootLoads_;
      GameObject::Create("BootMarker");
    });
    SceneManager::AddToBuild("Drive", [this] {
      GameObject::Create("CoinSystem")->AddComponent<CoinSystem>();
      panel_ = game::flow::BuildTripEndScreen();
    });
    PlayerPrefs::SetInt("coins", 100);
    SceneManager::LoadScene("Drive");
    Step();
    ASSERT_TRUE(GameOverManager::instance);
  }

  void ShowSuccess() { panel_->ShowGameOverPannel("Trip Completed", "done", true, 1500, 2001, 800, 1100); }
  static int Coins() { return PlayerPrefs::GetInt("coins", 0); }

  GameOverManager* panel_ = nullptr;
  int bootLoads_ = 0;
};

TEST_F(TripEndPanel, RewardsStayInsideTheirRanges) {
  struct Case {
    bool status;
    int low, high;  // inclusive
  };
  for (const Case& c : {Case{true, 1500, 2000}, Case{false, 800, 1099}}) {
    int seenMin = 1 << 30, seenMax = -1;
    for (int i = 0; i < 4000; ++i) {
      panel_->ShowGameOverPannel("h", "d", c.status, 1500, 2001, 800, 1100);
      seenMin = std::min(seenMin, panel_->coin);
      seenMax = std::max(seenMax, panel_->coin);
      // No frame runs between these shows, so each one's counter and card tweens would pile up
      // and every later show's fade kill would scan them all (half a minute under the sanitizers).
      tween::KillAll();
    }
    EXPECT_EQ(seenMin, c.low) << c.status;
    EXPECT_EQ(seenMax, c.high) << c.status;
  }
  EXPECT_EQ(GameOverManager::GenerateCoinsReward(5, 5), 5);  // an empty range never crashes
}

TEST_F(TripEndPanel, MainMenuButtonAppearsLateAlsoWhilePaused) {
  Time::SetTimeScale(0);
  ShowSuccess();
  EXPECT_TRUE(panel_->gameOverUi->activeSelf());
  EXPECT_TRUE(panel_->gameOverRewardScreen->activeSelf());
  RunFor(2.8);
  EXPECT_FLOAT_EQ(panel_->mainMenu->alpha, 0.0f);
  RunFor(1.2);
  EXPECT_FLOAT_EQ(panel_->mainMenu->alpha, 1.0f);
  // The counter ran to the reward on unscaled time too ("1,734").
  std::string expected = std::to_string(panel_->coin);
  expected.insert(1, ",");
  EXPECT_EQ(panel_->displayCoin->text, expected);
  Time::SetTimeScale(1);
}

TEST_F(TripEndPanel, MainMenuCreditsThePlainRewardOnceAndLoadsTheMenus) {
  GameStoreManager::hasStoreLocomotiveSelected = GameStoreManager::hasStoreWagonSelected = true;
  ShowSuccess();
  const int reward = panel_->coin;
  RunFor(4);
  ASSERT_TRUE(EventSystem::Press(kMainMenu));
  EventSystem::Press(kMainMenu);  // a double tap
  EventSystem::Press(kDouble);    // and the other exit
  EXPECT_TRUE(RunUntil([&] { return bootLoads_ > 0; }, 10));
  RunFor(1);
  EXPECT_EQ(Coins(), 100 + reward);
  EXPECT_EQ(bootLoads_, 1);
  // The store's pick was for this drive only.
  EXPECT_FALSE(GameStoreManager::hasStoreLocomotiveSelected);
  EXPECT_FALSE(GameStoreManager::hasStoreWagonSelected);
}

TEST_F(TripEndPanel, DoublingCreditsTwiceTheRewardOnlyEvenWhenMainMenuIsPressedDuringTheCount) {
  ShowSuccess();
  const int reward = panel_->coin;
  RunFor(4);
  ASSERT_TRUE(EventSystem::Press(kDouble));  // no ad overlay here: the doubling starts at once
  RunFor(0.5);                               // mid-count
  EventSystem::Press(kMainMenu);
  EventSystem::Press(kDouble);
  EXPECT_TRUE(RunUntil([&] { return bootLoads_ > 0; }, 10));
  RunFor(1);
  EXPECT_EQ(Coins(), 100 + 2 * reward);
  EXPECT_EQ(bootLoads_, 1);
}

TEST_F(TripEndPanel, ANewResultOpensTheExitsAgain) {
  ShowSuccess();
  panel_->ShowGameOverPannel("Trip Failed", "x", false, 1500, 2001, 800, 1100);
  EXPECT_GE(panel_->coin, 800);
  EXPECT_LT(panel_->coin, 1100);
  EXPECT_EQ(panel_->heading->text, "Trip Failed");
  EXPECT_FALSE(panel_->exiting());
  EXPECT_TRUE(panel_->mainMenuBtn->interactable);
}

TEST_F(TripEndPanel, LoadingOverlayFadesInAndOut) {
  panel_->ShowLoadingPannel("Please Wait", "Round Trip Mode");
  EXPECT_EQ(panel_->loadingHeading->text, "Please Wait");
  EXPECT_EQ(panel_->loadingDescription->text, "Round Trip Mode");
  RunFor(1.5);
  EXPECT_FLOAT_EQ(panel_->gameOverLoadingPannel->alpha, 1.0f);
  panel_->DisableLoadingPannel();
  RunFor(1.5);
  EXPECT_FALSE(panel_->gameOverLoading->activeSelf());
  EXPECT_FALSE(panel_->gameOverUi->activeSelf());
}

// The custom-mode drive's mission-end screen: the reward comes from the result's range, and the
// train is held however often the result is reported.
class MissionEndScreen : public TripEndPanel {};

TEST_F(MissionEndScreen, FailureDrawsTheLowRangeHoldsTheTrainAndCreditsOnce) {
  GameObject* canvas = ui::MakeCanvas("Canvas");
  GameFinish* finish = game::flow::BuildGameFinishScreen(canvas);
  auto* trigger = GameObject::Create("Finish")->AddComponent<GameFinishTrigger>();
  trigger->gameFinish = finish;
  trigger->gameFinishPannel = finish->gameObject();
  trigger->levelHeading = finish->levelHeading;
  trigger->gradient = finish->gradientImage;
  auto* loco = GameObject::Create("Loco")->AddComponent<railroad::Locomotive>();
  loco->SetEnabled(false);
  Step();
  trigger->Locomotive = loco;
  trigger->GameFinish(true);
  trigger->GameFinish(true);  // a second report must not release the brakes
  EXPECT_TRUE(loco->emergencyBrakes);
  Step();
  EXPECT_EQ(finish->levelHeading->text, "MISSION FAILED");
  EXPECT_GE(finish->rewardAmount, 500);
  EXPECT_LT(finish->rewardAmount, 700);
  EXPECT_EQ(finish->twoXMoneyText->text, std::to_string(2 * finish->rewardAmount));
  const int reward = finish->rewardAmount;
  ASSERT_TRUE(EventSystem::Press("Canvas/GameFinish/Panel/NoThanksButton"));
  EventSystem::Press("Canvas/GameFinish/Panel/WatchAdsButton");
  EXPECT_TRUE(RunUntil([&] { return bootLoads_ > 0; }, 10));
  RunFor(2);
  EXPECT_EQ(Coins(), 100 + reward);
}

}  // namespace
