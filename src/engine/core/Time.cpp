/*
 * Reads the clock of the running engine's world at each call and holds no time of its own; only
 * the scale can be set here.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

namespace {
FrameTime& Frame() { return World::Get().frame; }
}  // namespace

float Time::DeltaTime() {
  const FrameTime& t = Frame();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Frame().unscaledDeltaTime; }
float Time::TimeScale() { return Frame().timeScale; }
void Time::SetTimeScale(float scale) { Frame().timeScale = scale < 0 ? 0 : scale; }
double Time::Elapsed() {
  const FrameTime& t = Frame();
  // Within a fixed step the clock is fixedTime, in keeping with the step DeltaTime reports there.
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::UnscaledTime() { return Frame().unscaledTime; }
float Time::FixedDeltaTime() { return Frame().fixedDeltaTime; }
long long Time::FrameCount() { return Frame().frameCount; }

}  // namespace engine
