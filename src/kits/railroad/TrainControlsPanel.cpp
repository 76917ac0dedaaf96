/*
 * Keeps the driven locomotive's throttle in step with the slider, finding the locomotive again
 * when `train` changes.
 */
#include "kits/railroad/TrainControlsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Slider.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

namespace railroad {

float TrainControlsPanel::ThrottleFor(float sliderValue, const Locomotive& loco) {
  // Also keeps the division below from meeting a zero; otherwise 75 on a 150 km/h locomotive gives
  // 0.5.
  if (loco.maxSpeed <= 0) return 0.0f;
  return Mathf::Clamp(sliderValue / loco.maxSpeed, -1.0f, 1.0f);
}

void TrainControlsPanel::Initialize() {
  boundTrain_ = train;
  locomotive_ = train ? train->GetComponent<Locomotive>() : nullptr;
  Apply();
}

void TrainControlsPanel::Apply() {
  if (!locomotive_ || !throttleSlider) return;
  locomotive_->acceleration = ThrottleFor(throttleSlider->value(), *locomotive_);
}

void TrainControlsPanel::Update() {
  // A train whose locomotive has not been found yet is searched again each frame.
  if (boundTrain_.get() != train.get() || (train && !locomotive_)) Initialize();
  else Apply();
}

}  // namespace railroad
