#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  Selectable::OnPointerDown(e);
  onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData& e) {
  bool wasPressed = isPressed();
  Selectable::OnPointerUp(e);
  // A press that began while interactable always ends, so a held control never sticks.
  if (wasPressed) onPointerUp.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
