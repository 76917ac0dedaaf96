/*
 * Copies one slider's current value into the alpha of two lists of graphics, skipping empty
 * references in both.
 */
#include "game/driving/controls/Transperentcontrols.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {
void SetAlpha(Graphic* g, float alpha) {
  if (g) g->color.a = alpha;
}
}  // namespace

void Transperentcontrols::Start() {
  if (ControlOpacity) ControlOpacity->SetValue(1.0f);
}

void Transperentcontrols::TransperentButtons() {
  if (!ControlOpacity) return;
  float alpha = ControlOpacity->value();
  for (const auto& button : controls) {
    if (!button) continue;
    // A button's image is the graphic on its own object.
    Graphic* image = button->GetComponent<Image>();
    // A button with no Image on its own object falls back to its target graphic, and SetAlpha
    // ignores a null one.
    SetAlpha(image ? image : button->targetGraphic.get(), alpha);
  }
  for (const auto& image : SliderComponents) SetAlpha(image.get(), alpha);
}
