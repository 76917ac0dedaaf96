/*
 * Spins the wheel with a single endless tween, made in Start and kept in turn_ so that OnDestroy
 * can kill it; the angle is drawn once, so each repeat covers the same turn.
 */
#include "game/flow/rewards/FortuneWheelAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "kits/tween/Shortcuts.h"

int FortuneWheelAnimation::GenerateRandomValue() { return engine::Random::Range(360, 720); }

void FortuneWheelAnimation::Start() {
  if (!colorWheel) return;
  const float angle = static_cast<float>(GenerateRandomValue());
  turn_ = tween::LocalRotate(colorWheel.get(), {0, 0, angle}, kTurnSeconds, tween::RotateMode::FastBeyond360)
              .SetLoops(-1, tween::LoopType::Restart)
              .SetLink(gameObject());
}

void FortuneWheelAnimation::OnDestroy() { turn_.Kill(); }
