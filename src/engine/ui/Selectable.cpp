/*
 * Combines the control's own switch, its active state and the canvas groups above into one answer,
 * which gates presses and picks the tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Color Selectable::stateColor() const {
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

// Clears without asking IsInteractable, so a control switched off while held does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

}  // namespace engine
