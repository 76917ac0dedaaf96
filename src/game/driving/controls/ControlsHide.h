// ControlsHide: the button that dims the driving controls to half opacity and back.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ControlsHide : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> controls;
  std::vector<engine::Ref<engine::Text>> controlsText;
  bool hidden = false;
  float hiddenOpacity = 0.5f;
  float unhideOpacity = 1.0f;

  // Flips `hidden` and applies hiddenOpacity (now hidden) or unhideOpacity (now shown) to every
  // image and text, keeping their colours. Bound to a button's onClick.
  void hideControls();
  // Sets the alpha of every text in controlsText.
  void changeTextOpacity(float alpha);
};
