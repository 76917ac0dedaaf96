#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

float Time::DeltaTime() {
  World& w = World::Get();
  return w.inFixedStep ? w.fixedDeltaTime : w.deltaTime;
}
float Time::UnscaledDeltaTime() { return World::Get().unscaledDeltaTime; }
float Time::TimeScale() { return World::Get().timeScale; }
void Time::SetTimeScale(float scale) { World::Get().timeScale = scale < 0 ? 0 : scale; }
double Time::Elapsed() {
  World& w = World::Get();
  return w.inFixedStep ? w.fixedTime : w.time;
}
double Time::UnscaledTime() { return World::Get().unscaledTime; }
float Time::FixedDeltaTime() { return World::Get().fixedDeltaTime; }
long long Time::FrameCount() { return World::Get().frameCount; }

}  // namespace engine
