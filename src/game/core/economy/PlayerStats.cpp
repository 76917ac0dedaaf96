/*
 * Reads and writes two integer counters directly in PlayerPrefs and keeps no copy of them, so a
 * getter sees what was last set. Neither setter calls Save, unlike the wallet's Store.
 */
#include "game/core/economy/PlayerStats.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"

using engine::PlayerPrefs;

std::string PlayerStats::sessionKey = "Session";
std::string PlayerStats::numberOfTrainRidesKeys = "TrainRide";
bool PlayerStats::isAppOpenAdsShown = false;

namespace {
engine::StaticReset staticReset("PlayerStats", [] {
  PlayerStats::sessionKey = "Session";
  PlayerStats::numberOfTrainRidesKeys = "TrainRide";
  PlayerStats::isAppOpenAdsShown = false;
});
}  // namespace

int PlayerStats::GetCurrentSession() { return PlayerPrefs::GetInt("Session", 0); }

void PlayerStats::SetCurrentSession(int value) {
  // Wraps like the stored 32-bit counter would, without signed overflow.
  auto sum = static_cast<unsigned>(GetCurrentSession()) + static_cast<unsigned>(value);
  // A counter at 2,147,483,647 plus 1 comes out as -2,147,483,648.
  PlayerPrefs::SetInt("Session", static_cast<int>(sum));
}

int PlayerStats::GetNumberOfTrainRides() { return PlayerPrefs::GetInt("TrainRide", 0); }

void PlayerStats::SetNumberOfTrainRides(int value) { PlayerPrefs::SetInt("TrainRide", value); }
