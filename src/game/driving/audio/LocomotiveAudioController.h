// LocomotiveAudioController: the engine sound of the custom-mode locomotive. Each frame it
// picks a clip by |speed| (idle below 0.1, slow below 10, medium below 20, high above) and sets
// the pitch from minEnginePitch at rest to maxEnginePitch at 100; while slowing down the pitch
// glides toward its target instead of jumping, and near standstill it settles back to 1.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace railroad {
class Locomotive;
}

class LocomotiveAudioController : public engine::Component {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  // --- Scene data ---
  engine::Ref<engine::AudioSource> engineSource;
  engine::Ref<railroad::Locomotive> locomotive;
  Clip idle, slow, medium, high;
  Clip brakeSfx;  // not played
  float minEnginePitch = 0.5f;
  float maxEnginePitch = 2.0f;
  static bool IsConnected;  // nothing reads it
  Clip currentClip;                        // not used
  float lastSpeed = 0;
  float targetPitch = 1;  // not used

  // Where Start takes the locomotive from: the custom-mode assembly's locomotive. That assembly
  // sets it; unset, the locomotive set in the scene data stays.
  static std::function<engine::Ref<railroad::Locomotive>()> CustomModeLocomotive;

  void Start() override;
  void Update() override;
};
