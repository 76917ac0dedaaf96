/*
 * Checks that the player's counters start at zero and are written through to the stored
 * preferences.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/economy/PlayerStats.h"

using namespace engine;

namespace {

using PlayerStatsTest = testing_support::EngineTest;

TEST_F(PlayerStatsTest, SessionCounterAddsAndTrainRideReplaces) {
  EXPECT_EQ(PlayerStats::GetCurrentSession(), 0);
  // Despite its name, this setter adds: 1 and 1 give 2. SetNumberOfTrainRides overwrites, so 5
  // followed by 3 leaves 3.
  PlayerStats::SetCurrentSession(1);
  PlayerStats::SetCurrentSession(1);
  EXPECT_EQ(PlayerStats::GetCurrentSession(), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Session"), 2);

  EXPECT_EQ(PlayerStats::GetNumberOfTrainRides(), 0);
  PlayerStats::SetNumberOfTrainRides(5);
  PlayerStats::SetNumberOfTrainRides(3);
  EXPECT_EQ(PlayerStats::GetNumberOfTrainRides(), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("TrainRide"), 3);
  EXPECT_FALSE(PlayerStats::isAppOpenAdsShown);
}

}  // namespace
