#include <gtest/gtest.h>

#include "ScenarioRun.h"
#include "TestEngine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/boot/GameScenes.h"
#include "kits/railroad/Locomotive.h"

namespace {

class QuickPlayScenario : public testing_support::EngineTest {};

}  // namespace

// From the boot scene the shipped script presses quick play on the home menu: after the
// interstitial the quick-play train stands on "Ayodhya", the ride is counted, and the
// pantograph and throttle presses drive it away. Every press landing (nothing covered, nothing
// missing) is part of the check.
TEST_F(QuickPlayScenario, ShippedScriptDrivesAwayFromTheHomeMenu) {
  game::RegisterGameScenes();
  engine::SceneManager::LoadScene(0);
  const auto run = scenario::RunShippedScript(eng(), "quick-play.txt", 100);
  ASSERT_TRUE(run.ended) << run.Why();
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Ayodhya");
  EXPECT_TRUE(log_->Contains("=== ShowInterstitialAd Called === continueBgMusic: False"));
  EXPECT_TRUE(log_->Contains("PlayGame: Called with RouteName=Ayodhya, overrideAd=True")) << "through train preparation";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Session", 0), 1);
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wap7);
  EXPECT_EQ(TrainSelector::coachLimit, 8);
  ASSERT_TRUE(TrainManager::Instance);
  engine::Ref<railroad::Locomotive> loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  ASSERT_TRUE(loco);
  EXPECT_TRUE(loco->enginesOn);
  EXPECT_GT(loco->speed, 5.0f);
}
