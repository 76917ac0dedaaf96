// The picker wheel: a wheel of pieces, each with a coin amount and a chance, that spins and
// stops on one piece chosen by weight. The piece is chosen when the spin starts; the wheel then
// turns several whole turns and settles with that piece at the top, and only then hands it to
// the spin-end handler, once per spin.
//
// Piece i sits at i × (360 / count) degrees clockwise from the top of the wheel, so a wheel
// turned by that angle about its z axis shows piece i at the top.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kits/tween/Tween.h"

namespace engine {
class Transform;
}

namespace pickerwheel {

struct WheelPiece {
  std::string Label;
  int Amount = 0;     // coins the piece gives
  float Chance = 1;   // relative weight; 0 or below is never chosen while another piece has weight
  int Index = 0;      // the piece's place on the wheel; set by the wheel
};

class PickerWheel : public engine::Component {
 public:
  // --- Scene data ---
  std::vector<WheelPiece> wheelPieces;
  engine::Ref<engine::Transform> wheelCircle;  // what turns; the wheel's own object when unset
  float spinDuration = 5;                      // seconds, scaled
  int spinRotations = 5;                       // whole turns before it settles

  // Chooses a piece by weight and starts turning to it. False, with nothing started and no
  // handler called, while a spin runs or when the wheel has no pieces.
  bool Spin();
  bool IsSpinning() const { return spinning_; }
  // The handler of every later spin's end (replaces the previous one).
  void OnSpinEnd(std::function<void(const WheelPiece&)> handler) { onSpinEnd_ = std::move(handler); }

  // The piece a roll in 0..1 falls on: the cumulative weights split 0..1 in piece order. With
  // no positive weight at all every piece counts the same. -1 for no pieces.
  static int PickIndex(const std::vector<WheelPiece>& pieces, float roll);
  // The z angle, in degrees, that puts piece `index` of `count` at the top.
  static float PieceAngle(int index, int count);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Finish(int index);

  bool spinning_ = false;
  std::function<void(const WheelPiece&)> onSpinEnd_;
  tween::Tween turn_;
};

}  // namespace pickerwheel
