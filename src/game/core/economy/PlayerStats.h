// Persistent player counters in the key-value store: started rides ("Session") and a ride
// counter ("TrainRide") that nothing uses yet.
#pragma once

#include <string>

class PlayerStats {
 public:
  // Names kept for the scene data; the keys used are fixed ("Session", "TrainRide").
  static std::string sessionKey;
  static std::string numberOfTrainRidesKeys;

  // Read by the app-open ad gate; nothing sets it, so it stays false.
  static bool isAppOpenAdsShown;

  // Rides started so far ("Session"), 0 when absent.
  static int GetCurrentSession();
  // Adds `value` to "Session" (callers pass 1 per started ride); it does not replace it.
  static void SetCurrentSession(int value);

  // "TrainRide", 0 when absent.
  static int GetNumberOfTrainRides();
  // Replaces "TrainRide" with `value`.
  static void SetNumberOfTrainRides(int value);
};
