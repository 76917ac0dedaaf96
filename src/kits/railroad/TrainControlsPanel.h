// TrainControlsPanel: the throttle. Each frame it reads its slider as a target speed in km/h
// (negative is reverse) and sets the driven locomotive's throttle to value / maxSpeed, clamped
// to -1..1. So a 0..150 slider on a 150 km/h locomotive asks for 150 at full travel, and a
// slider whose maximum is lowered to 4 caps the demand at 4 km/h.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace railroad {

class Locomotive;

class TrainControlsPanel : public engine::Component {
 public:
  // The object carrying the Locomotive driven.
  engine::Ref<engine::GameObject> train;
  engine::Ref<engine::Slider> throttleSlider;

  // Picks up the locomotive of `train` (also done each frame when `train` changes) and applies
  // the slider at once.
  void Initialize();
  // The locomotive being driven, or null.
  Locomotive* locomotive() const { return locomotive_.get(); }
  // The throttle a slider value asks of `loco`.
  static float ThrottleFor(float sliderValue, const Locomotive& loco);

  void Update() override;

 private:
  void Apply();
  engine::Ref<Locomotive> locomotive_;
  engine::Ref<engine::GameObject> boundTrain_;
};

}  // namespace railroad
