// The trip-end volume decides one result per trip from the player's locomotive alone.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/flow/gameover/GameOverTrigger.h"

using namespace world_test;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace {

// The trigger box and the test locomotive's collider are each 20 m long, so they overlap within
// about 20 m of this point; the 200 m and 300 m hops in the tests end well clear of it.
constexpr float kVolumeAt = 800;

class TripEnd : public WorldTest {
 protected:
  // The volume is created inside the Load callback, while the route scene is being built, so
  // trigger_ stays null until then. With `train` false loco() gives null, and MoveLocoTo must not
  // be called.
  void LoadWithVolume(bool train = true) {
    Load([this] { trigger_ = Volume<GameOverTrigger>("TripEnd", kVolumeAt); }, train);
  }
  GameOverTrigger* trigger_ = nullptr;
};

// Speed stays at 40 for each step, so no frame inside counts as a stop. The first exit decides the
// trip, and the second pass through must add nothing to the list.
TEST_F(TripEnd, RollingThroughWithoutStoppingFailsOnce) {
  LoadWithVolume();
  loco()->speed = 40;
  MoveLocoTo(kVolumeAt);
  MoveLocoTo(kVolumeAt + 200);  // out the far side
  MoveLocoTo(kVolumeAt);        // back in and out again
  MoveLocoTo(kVolumeAt - 200);
  ASSERT_EQ(TripEnds().size(), 1u);
  EXPECT_EQ(TripEnds()[0].heading, "Trip Failed");
  EXPECT_EQ(TripEnds()[0].description, "OOPS! trip hase been failed");
  EXPECT_FALSE(TripEnds()[0].status);
}

TEST_F(TripEnd, OneStandingStepInsideCompletesAndMovingOffAddsNothing) {
  LoadWithVolume();
  loco()->speed = 30;
  MoveLocoTo(kVolumeAt);
  EXPECT_TRUE(TripEnds().empty());
  // The fixture disables the locomotive component, so speed is a value set by hand; a single frame
  // at 0 inside the volume is enough to complete the trip.
  loco()->speed = 0;
  Step();
  loco()->speed = 30;
  MoveLocoTo(kVolumeAt + 200);
  ASSERT_EQ(TripEnds().size(), 1u);
  EXPECT_EQ(TripEnds()[0].heading, "Trip Completed");
  EXPECT_EQ(TripEnds()[0].description, "Conguratulations you have successfully completed the trip");
  EXPECT_TRUE(TripEnds()[0].status);
}

TEST_F(TripEnd, CoachesAndOtherTrainsLeavingChangeNothing) {
  engine::GameObject* coach = nullptr;
  engine::GameObject* traffic = nullptr;
  Load([&] {
    trigger_ = Volume<GameOverTrigger>("TripEnd", kVolumeAt);
    coach = Vehicle("Coach", "Untagged");
    traffic = Vehicle("AiTrain", "Traffic");
  });
  for (auto* v : {coach, traffic}) {
    MoveTo(v, kVolumeAt);
    MoveTo(v, kVolumeAt + 300);
  }
  EXPECT_TRUE(TripEnds().empty());
  EXPECT_FALSE(trigger_->isStopped);
}

TEST_F(TripEnd, RoundTripShowsTheOverlayThenRestartsAndLeavingStillFails) {
  CustomModeSelectionApi::RoundTripMode(true);
  LoadWithVolume();
  loco()->speed = 0;
  MoveLocoTo(kVolumeAt);
  Step();
  EXPECT_TRUE(TripEnds().empty());
  EXPECT_TRUE(trigger_->isStopped);
  EXPECT_EQ(GameOverManager::instance->shown().size(), 0u);
  // The restart runs once the overlay is up, and waits for the next trip.
  RunFor(2.0);
  // Back to false, so the next visit is judged afresh and not as one that has already stopped.
  EXPECT_FALSE(trigger_->isStopped);
  EXPECT_FALSE(CustomModeSelectionApi::RoundTripMode());
  EXPECT_TRUE(TripEnds().empty());  // the jump back out of the volume is no failed trip
  // The flag is spent: the return trip ends as any trip does.
  loco()->speed = 40;
  MoveLocoTo(kVolumeAt);
  MoveLocoTo(kVolumeAt + 200);
  ASSERT_EQ(TripEnds().size(), 1u);
  EXPECT_EQ(TripEnds()[0].heading, "Trip Failed");
}

TEST_F(TripEnd, RoundTripLeavingWithoutStoppingFails) {
  CustomModeSelectionApi::RoundTripMode(true);
  LoadWithVolume();
  loco()->speed = 40;
  MoveLocoTo(kVolumeAt);
  MoveLocoTo(kVolumeAt + 200);
  ASSERT_EQ(TripEnds().size(), 1u);
  EXPECT_EQ(TripEnds()[0].heading, "Trip Failed");
  // The mode is static state that outlives the scene, and nothing here checks that a failed exit
  // spends it, so it is cleared by hand for the tests that follow.
  CustomModeSelectionApi::RoundTripMode(false);
}

TEST_F(TripEnd, SceneWithoutTrainManagerWarnsAndShowsNothing) {
  engine::GameObject* loco = nullptr;
  Load(
      [&] {
        trigger_ = Volume<GameOverTrigger>("TripEnd", kVolumeAt);
        // The fixture's loco() needs a TrainManager, so this scene makes its own body with the
        // locomotive's tag and moves it with MoveTo.
        loco = Vehicle("Loco", "Loco");
      },
      false);
  MoveTo(loco, kVolumeAt);
  EXPECT_TRUE(TripEnds().empty());
  EXPECT_FALSE(trigger_->isStopped);
}

}  // namespace
