/*
 * Start settles which locomotive to follow, and Update derives clip and pitch from its absolute
 * speed. The previous speed is kept to tell slowing down from speeding up, and the source's own
 * pitch is read back as the starting point of the glide.
 */
#include "game/driving/audio/LocomotiveAudioController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

bool LocomotiveAudioController::IsConnected = true;
std::function<engine::Ref<railroad::Locomotive>()> LocomotiveAudioController::CustomModeLocomotive;

namespace {
engine::StaticReset staticReset("LocomotiveAudioController", [] {
  LocomotiveAudioController::IsConnected = true;
  LocomotiveAudioController::CustomModeLocomotive = nullptr;
});
}  // namespace

void LocomotiveAudioController::Start() {
  if (CustomModeLocomotive) locomotive = CustomModeLocomotive();
  if (!engineSource) Debug::LogError("Engine AudioSource is not assigned.");
  if (!locomotive) Debug::LogError("Locomotive is not assigned.");
}

void LocomotiveAudioController::Update() {
  if (!engineSource || !locomotive) return;
  float s = std::abs(locomotive->speed);
  // A limit belongs to the band above it: exactly 10 gives medium, exactly 20 gives high.
  Clip clip = s < 0.1f ? idle : s < 10 ? slow : s < 20 ? medium : high;
  // Play is called only on a change, so a clip shared by two bands runs on across their limit.
  if (clip != engineSource->clip) {
    engineSource->clip = clip;
    engineSource->Play();
  }
  float dt = Time::DeltaTime();
  // With the default pitches, speed 50 gives 0.5 + 1.5 * 0.5 = 1.25.
  float target = minEnginePitch + (maxEnginePitch - minEnginePitch) * std::clamp(s * 0.01f, 0.0f, 1.0f);
  float pitch = target;
  if (s < lastSpeed) {
    float f = std::clamp(2 * dt, 0.0f, 1.0f);
    pitch = engineSource->pitch + (target - engineSource->pitch) * f;
  }
  engineSource->pitch = pitch;
  if (s < 0.1f) {
    float step = 1.5f * dt;
    float p = engineSource->pitch;
    engineSource->pitch = std::abs(1 - p) <= step ? 1.0f : p + (p < 1 ? step : -step);
  }
  lastSpeed = s;
}
