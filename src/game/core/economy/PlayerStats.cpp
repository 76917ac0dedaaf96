#include "game/core/economy/PlayerStats.h"

#include "engine/core/PlayerPrefs.h"

using engine::PlayerPrefs;

int PlayerStats::GetCurrentSession() { return PlayerPrefs::GetInt("Session", 0); }

void PlayerStats::SetCurrentSession(int value) {
  // Wraps like the stored 32-bit counter would, without signed overflow.
  auto sum = static_cast<unsigned>(GetCurrentSession()) + static_cast<unsigned>(value);
  PlayerPrefs::SetInt("Session", static_cast<int>(sum));
}

int PlayerStats::GetNumberOfTrainRides() { return PlayerPrefs::GetInt("TrainRide", 0); }

void PlayerStats::SetNumberOfTrainRides(int value) { PlayerPrefs::SetInt("TrainRide", value); }
