// Internal: the clock of one engine's frame loop, read by Time, routines and the scheduler.
#pragma once

namespace engine {

// Where the frame loop stands (the phases of src/engine/README.md's frame).
enum class LoopPhase { Idle, Dispatch, Input, Fixed, Update, Routines, Tweens, LateUpdate, EndOfFrame, Cleanup };

struct FrameTime {
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // unscaled seconds since start
  double fixedTime = 0;     // scaled seconds of the fixed steps taken
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  float fixedDeltaTime = 0.02f;
  double fixedAccumulator = 0;  // scaled seconds not yet taken as fixed steps
  bool inFixedStep = false;
  long long frameCount = 0;
  LoopPhase phase = LoopPhase::Idle;
};

}  // namespace engine
