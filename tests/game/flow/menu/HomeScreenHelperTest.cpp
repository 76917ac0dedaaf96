#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/economy/PlayerStats.h"
#include "game/driving/train/TrainSelector.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsConfig.h"

using namespace menu_test;

namespace {

using Overlay = kestovarstudio::Ads::Ads;

class HomeStart : public MenuTest {
 protected:
  int StoredTutorial() const { return engine::PlayerPrefs::GetInt(HomeScreenHelper::kTutorialKey, 0); }
  std::string Caption() const { return helper->startButtonHeading->text; }
  bool Blocked() const { return !stack->intractable; }
};

// What the start of the menu makes of the stored ride count and tutorial state.
TEST_F(HomeStart, TheStoredStateDecidesButtonTutorialAndNavigation) {
  struct Row {
    const char* name;
    int rides;
    int tutorial;  // negative: nothing stored
    const char* caption;
    const char* step;  // the step shown, "" for none
    bool blocked;
    int storedAfter;
  };
  const Row rows[] = {
      {"very first start", 0, -1, "PLAY", "step 0", true, 1},
      {"no ride yet, whatever is stored", 0, 2, "PLAY", "step 0", true, 1},
      {"tutorial under way", 2, 1, "START", "step 1", true, 1},
      {"tutorial finished", 2, 2, "GO", "", false, 2},
      {"rides but no tutorial state", 2, -1, "GO", "", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    RestartEngine();
    Load(r.rides, r.tutorial);
    EXPECT_EQ(Caption(), r.caption);
    EXPECT_EQ(StepShown(), r.step);
    EXPECT_EQ(Blocked(), r.blocked);
    EXPECT_EQ(StoredTutorial(), r.storedAfter);
  }
}

// The bubble sits at the step's offset from its target's point in the canvas, the hand on the
// point itself, only the arrow of the step's side shows, and both fade in. A step past the
// last shows nothing.
TEST_F(HomeStart, AStepIsDrawnAtItsTarget) {
  Load(0, -1);
  EXPECT_EQ(ui::RectOf(tutorial->tutorialHand->gameObject())->anchoredPosition(), (engine::Vector2{0, -300}));
  EXPECT_EQ(tutorial->tutorialObject->anchoredPosition(), (engine::Vector2{0, -100}));
  for (const TutorialPointerModel& p : tutorial->tutorialPointers)
    EXPECT_EQ(p.pointer->activeSelf(), p.tutorialPointer == TutorialPointer::BOTTOM);
  RunFor(0.3);
  EXPECT_FLOAT_EQ(tutorial->tutorialObjectCanvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(tutorial->tutorialHandCanvasGroup->alpha, 1);

  tutorial->DisableTutorial();
  tutorial->ShowTutorial(3);
  EXPECT_EQ(StepShown(), "");
}

// While the tutorial runs, START opens the custom ride's screen and the tutorial moves on.
TEST_F(HomeStart, StartDuringTheTutorialOpensItsScreenAndShowsTheNextStep) {
  Load(2, 1);
  ASSERT_TRUE(engine::EventSystem::Press("Canvas/Screen0/StartButton"));
  EXPECT_EQ(ActiveScreen(), HomeScreenHelper::kStartScreen);
  EXPECT_EQ(StepShown(), "step 2");
  EXPECT_EQ(helper->ShownTutorialIndex, 3);
}

// A finished tutorial stays finished: opening the screen it allowed shows no step, neither
// after a finished start nor after TutorialComplete in the middle of one.
TEST_F(HomeStart, AFinishedTutorialDoesNotComeBack) {
  Load(2, 2);
  ASSERT_TRUE(engine::EventSystem::Press("Canvas/Screen0/StartButton"));
  EXPECT_EQ(ActiveScreen(), HomeScreenHelper::kStartScreen);
  EXPECT_EQ(StepShown(), "");

  RestartEngine();
  Load(2, 1);
  helper->TutorialComplete();
  EXPECT_EQ(StoredTutorial(), 2);
  tutorial->DisableTutorial();
  stack->OpenScreen(HomeScreenHelper::kStartScreen);
  EXPECT_EQ(StepShown(), "");
}

// The first tap of PLAY starts the quick-play ride on "Ayodhya" and counts it; quick play
// itself asks for no interstitial, and the launch interstitial comes only with its switch on.
// Without an ad manager the interstitial fails, and the ride starts all the same.
TEST_F(HomeStart, TheFirstTapStartsQuickPlayBehindTheLaunchAdOnlyWhenSwitchedOn) {
  for (int launchAd : {0, 1}) {
    SCOPED_TRACE(launchAd);
    RestartEngine();
    engine::Resources::Register(Overlay::kTemplateName, [] {
      auto* root = engine::GameObject::Create(Overlay::kTemplateName);
      auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
      auto* overlay = root->AddComponent<Overlay>();
      overlay->popup = engine::GameObject::Create("Popup", root->transform());
      overlay->popup->SetActive(false);
      overlay->graphicRaycaster = raycaster;
      return root;
    });
    Load(0, -1);
    auto* config = engine::GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
    Step();  // its start applies the built-in switches
    config->NetShowInterstitialAdOnLaunch = launchAd;
    audio->PlayBackgroundMusic();

    ASSERT_TRUE(engine::EventSystem::Press("Canvas/Screen0/StartButton"));
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name == "Ayodhya"; }, 5));
    EXPECT_EQ(log_->Contains("=== ShowInterstitialAd Called === continueBgMusic: False"), launchAd == 1);
    EXPECT_EQ(PlayerStats::GetCurrentSession(), 1);
    EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wap7);
    EXPECT_EQ(TrainSelector::coachLimit, 8);
    EXPECT_FALSE(audio->background->isPlaying());
  }
}

}  // namespace
