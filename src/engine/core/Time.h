// Game time of the running engine. Scaled time stops while the time scale is 0 (pause);
// unscaled time always runs. Inside FixedUpdate, DeltaTime() is the fixed step (0.02 s).
#pragma once

namespace engine {

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);  // negative values are taken as 0
  // Scaled seconds since the engine started.
  static double Elapsed();
  static double UnscaledTime();
  static float FixedDeltaTime();
  static long long FrameCount();
  // Wall seconds since the engine started (real time even in stepped mode's fast runs is not
  // meaningful, so stepped runs report unscaled time here).
  static double RealtimeSinceStartup() { return UnscaledTime(); }
};

}  // namespace engine
