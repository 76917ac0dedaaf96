/*
 * Recolours the parts of a button for both update prompts; a null button is accepted, so callers
 * can pass an unset reference's pointer directly.
 */
#include "game/flow/prompts/AUSThemes.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void TintButtonImage(engine::Button* button, engine::Color color) {
  if (!button) return;
  if (auto* image = button->GetComponent<engine::Image>()) image->color = color;
}

void TintButtonLabel(engine::Button* button, engine::Color color) {
  if (!button) return;
  if (auto* label = button->GetComponentInChildren<engine::Text>()) label->color = color;
}
