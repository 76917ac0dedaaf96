// Transperentcontrols: the opacity slider of the driving controls. The scene binds the slider's
// onValueChanged to TransperentButtons; at the scene start the slider is set to full opacity.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Slider;
}  // namespace engine

class Transperentcontrols : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> controls;
  std::vector<engine::Ref<engine::Image>> SliderComponents;
  engine::Ref<engine::Slider> ControlOpacity;

  // Sets the alpha of every button's image and every slider image to the slider's value,
  // keeping their colours.
  void TransperentButtons();

  void Start() override;
};
