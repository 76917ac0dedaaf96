/*
 * Flips one flag and writes the matching alpha into every listed image and label, skipping null
 * entries and leaving the other colour channels alone.
 */
#include "game/driving/controls/ControlsHide.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ControlsHide::hideControls() {
  hidden = !hidden;
  float alpha = hidden ? hiddenOpacity : unhideOpacity;
  for (const auto& image : controls)
    if (image) image->color.a = alpha;
  changeTextOpacity(alpha);
}

void ControlsHide::changeTextOpacity(float alpha) {
  for (const auto& label : controlsText)
    if (label) label->color.a = alpha;
}
