// Selectable: the base of the controls a player presses (Button, Toggle, Slider, InputField).
// A control reacts only while it is interactable: its own switch and every canvas group above
// it allow it, and it is enabled on an active object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  // The graphic tinted by the control's state (front ends read it); may be empty.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Own switch, canvas groups above, and active and enabled.
  bool IsInteractable() const;
  // Held down by a pointer right now.
  bool isPressed() const { return pressed_; }
  // The tint front ends apply to targetGraphic for the current state.
  Color stateColor() const;

  RectTransform* rectTransform() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
