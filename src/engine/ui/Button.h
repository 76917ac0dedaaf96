// Button: calls onClick when pressed and released on it while interactable. onPointerDown and
// onPointerUp report a held button (a horn, a brake), also only while interactable.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  SceneEvent<> onClick;
  SceneEvent<> onPointerDown;
  SceneEvent<> onPointerUp;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
