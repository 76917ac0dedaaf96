// The decorative wheel of the fortune-wheel screen: from the scene's start it turns to a random
// angle of one to two turns over 1.5 s, and repeats that turn from the start endlessly.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kits/tween/Tween.h"

namespace engine {
class Transform;
}

class FortuneWheelAnimation : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<engine::Transform> colorWheel;

  static constexpr float kTurnSeconds = 1.5f;

  // A whole number of degrees in [360, 720).
  static int GenerateRandomValue();

  void Start() override;
  void OnDestroy() override;

 private:
  tween::Tween turn_;
};
