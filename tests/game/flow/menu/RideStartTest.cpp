#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "MenuFixture.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/economy/PlayerStats.h"
#include "game/driving/train/TrainSelector.h"
#include "game/services/ads/Ads.h"
#include "sdk/analytics/Analytics.h"

using namespace menu_test;
using TrainCoach = kestovarstudio::Trains::Coach::CoachType;
using kestovarstudio::Trains::Coach::EOGType;

namespace {

using Overlay = kestovarstudio::Ads::Ads;

// The ad overlay's template with no ad manager behind it: every interstitial it is asked for
// fails, as on a device with no fill.
class RideStart : public MenuTest {
 protected:
  void SetUp() override {
    engine::Resources::Register(Overlay::kTemplateName, [] {
      auto* root = engine::GameObject::Create(Overlay::kTemplateName);
      auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
      auto* overlay = root->AddComponent<Overlay>();
      overlay->popup = engine::GameObject::Create("Popup", root->transform());
      overlay->popup->SetActive(false);
      overlay->graphicRaycaster = raycaster;
      return root;
    });
    Load();
    audio->PlayBackgroundMusic();
  }

  bool RideLoads(const std::string& route) {
    return RunUntil([&] { return engine::SceneManager::GetActiveScene().name == route; }, 5);
  }
  bool AskedForInterstitial() const { return log_->Contains("=== ShowInterstitialAd Called === continueBgMusic: False"); }
  std::string Analytics() const {
    std::ifstream in(dataDir() / analytics::FirebaseAnalytics::kFileName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Quick play from its own button: an interstitial first (the menu music not kept), whose
// failure does not stop the ride; the fixed train on "Ayodhya", the music stopped, one ride
// counted.
TEST_F(RideStart, QuickPlayLoadsAyodhyaWithItsTrainAndCountsTheRide) {
  quickPlay->QuickPlayGame();
  ASSERT_TRUE(RideLoads("Ayodhya"));
  EXPECT_TRUE(AskedForInterstitial());
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wap7);
  EXPECT_EQ(TrainSelector::coachType, TrainCoach::LHB);
  EXPECT_EQ(TrainSelector::eogType, EOGType::LHB_EOG);
  EXPECT_EQ(TrainSelector::coachLimit, 8);
  EXPECT_EQ(PlayerStats::GetCurrentSession(), 4);
  EXPECT_FALSE(audio->background->isPlaying());
}

// Career on "Mumbai" leaves the music and the ride count alone (the interstitial before it
// ends the music as it asks, not career).
TEST_F(RideStart, CareerLoadsTheCardsRouteWithoutCountingTheRide) {
  career->LoadLevel("Mumbai");
  EXPECT_TRUE(audio->background->isPlaying());
  ASSERT_TRUE(RideLoads("Mumbai"));
  EXPECT_FALSE(AskedForInterstitial());
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wap7);
  EXPECT_EQ(TrainSelector::coachLimit, 8);
  EXPECT_EQ(PlayerStats::GetCurrentSession(), 3);
}

// A card's play button asks for an interstitial first; its failure still starts the ride.
TEST_F(RideStart, CareerCardPlayGoesThroughAnInterstitial) {
  career->SelectRandom("Mumbai");
  ASSERT_TRUE(RideLoads("Mumbai"));
  EXPECT_TRUE(AskedForInterstitial());
}

TEST_F(RideStart, CareerCardsFlipTheirOwnPanel) {
  career->OpenAyodhya();
  EXPECT_FALSE(career->careerModeItemA->activeSelf());
  EXPECT_FALSE(career->careerModeItemB->activeSelf());
  career->OpenMumbai();
  career->OpenAyodhya();
  EXPECT_TRUE(career->careerModeItemA->activeSelf());
  EXPECT_TRUE(career->careerModeItemB->activeSelf());
}

// Confirming before any route button does nothing at all; once a route was pressed it is
// logged and the custom-mode screen takes the route screen's place.
TEST_F(RideStart, TheRoutePickNeedsARouteBeforeItMovesOn) {
  stack->OpenScreen(4);
  picker->SelectRoute();
  EXPECT_TRUE(picker->RouteScreen->activeSelf());
  EXPECT_FALSE(picker->CustomModeScreen->activeSelf());
  EXPECT_EQ(Analytics().find("selected_Route"), std::string::npos);

  picker->getRoutename("Mumbai");
  picker->SelectRoute();
  EXPECT_FALSE(picker->RouteScreen->activeSelf());
  EXPECT_TRUE(picker->CustomModeScreen->activeSelf());
  const std::string events = Analytics();
  EXPECT_NE(events.find("selected_Route"), std::string::npos);
  EXPECT_NE(events.find("\"Route\":\"Mumbai\""), std::string::npos) << events;
  EXPECT_EQ(RouteSelection::Instance->routeName, "Mumbai");
}

// Without a loader in the scene a ride cannot start: it says so and counts nothing.
TEST_F(RideStart, NoLoaderNoRide) {
  engine::Destroy(LoadingScreen::instance);
  Step();
  quickPlay->OnComplete();
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "[RideStart] No loading screen"));
  EXPECT_EQ(PlayerStats::GetCurrentSession(), 3);
}

}  // namespace
