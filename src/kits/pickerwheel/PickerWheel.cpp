/*
 * Draws a weighted piece, animates the wheel to it and reports it when the tween completes. Spin
 * settles the result up front and hands only the index to the completion callback; Finish looks
 * the piece up again and calls the handler. The spinning flag covers the time between them, so a
 * second Spin is refused until then.
 */
#include "kits/pickerwheel/PickerWheel.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "kits/tween/Shortcuts.h"

namespace pickerwheel {

void PickerWheel::Awake() {
  for (size_t i = 0; i < wheelPieces.size(); ++i) wheelPieces[i].Index = static_cast<int>(i);
}

void PickerWheel::OnDestroy() { turn_.Kill(); }

int PickerWheel::PickIndex(const std::vector<WheelPiece>& pieces, float roll) {
  if (pieces.empty()) return -1;
  double total = 0;
  for (const WheelPiece& p : pieces)
    if (p.Chance > 0 && std::isfinite(p.Chance)) total += p.Chance;
  const int count = static_cast<int>(pieces.size());
  const double r = std::isfinite(roll) ? std::fmin(std::fmax(roll, 0.0f), 1.0f) : 0.0;
  // Four unweighted pieces and a roll of 0.5 give index 2; a roll of 1 would give 4, hence the cap
  // at 3.
  if (total <= 0) return std::min(count - 1, static_cast<int>(r * count));
  double at = r * total;
  int last = 0;
  for (int i = 0; i < count; ++i) {
    const float w = pieces[i].Chance;
    if (!(w > 0) || !std::isfinite(w)) continue;
    last = i;
    // With weights 1 and 3 and a roll of 0.5, at starts at 2, drops to 1 past piece 0, and falls
    // inside piece 1.
    if (at < w) return i;
    at -= w;
  }
  return last;  // a roll of exactly 1 (or rounding) lands on the last weighted piece
}

float PickerWheel::PieceAngle(int index, int count) {
  if (count <= 0) return 0;
  return 360.0f * static_cast<float>(index) / static_cast<float>(count);
}

bool PickerWheel::Spin() {
  if (spinning_) return false;
  const int index = PickIndex(wheelPieces, engine::Random::Value());
  if (index < 0) {
    engine::Debug::LogWarning(engine::Str("[PickerWheel] ", gameObject()->name, " has no pieces to spin"));
    return false;
  }
  spinning_ = true;
  engine::Transform* wheel = wheelCircle ? wheelCircle.get() : transform();
  const float current = wheel->localEulerAngles().z;
  const float target = PieceAngle(index, static_cast<int>(wheelPieces.size()));
  // fmod keeps the sign of the difference, so a negative rest is lifted by a full turn. From 300
  // degrees to a target of 90, -210 becomes 150; five turns then end at 2250, which is 90 again.
  float rest = std::fmod(target - current, 360.0f);
  if (rest < 0) rest += 360.0f;
  const float end = current + 360.0f * static_cast<float>(std::max(spinRotations, 0)) + rest;
  engine::Ref<PickerWheel> self(this);
  turn_ = tween::LocalRotate(wheel, {0, 0, end}, std::max(spinDuration, 0.0f), tween::RotateMode::FastBeyond360)
              .SetEase(tween::Ease::OutQuart)
              .SetLink(gameObject())
              .OnComplete([self, index] {
                if (self) self->Finish(index);
              });
  return true;
}

void PickerWheel::Finish(int index) {
  // Cleared before the handler runs, so the handler can start the next spin itself.
  spinning_ = false;
  if (index < 0 || index >= static_cast<int>(wheelPieces.size())) return;
  WheelPiece piece = wheelPieces[index];
  piece.Index = index;
  if (onSpinEnd_) {
    auto handler = onSpinEnd_;  // the handler may replace itself
    handler(piece);
  }
}

}  // namespace pickerwheel
