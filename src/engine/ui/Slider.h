// Slider: a value between minValue and maxValue, dragged by the player or set by code.
// onValueChanged fires with the new value whenever the value changes, also when code sets it
// or when a new minimum or maximum clamps it; SetValueWithoutNotify does not fire. With
// wholeNumbers on, values are rounded to integers.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  SceneEvent<float> onValueChanged;
  Direction direction = Direction::LeftToRight;
  // Stretched from the start to the value (may be empty).
  Ref<RectTransform> fillRect;
  // Placed at the value (may be empty).
  Ref<RectTransform> handleRect;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  float value() const { return value_; }
  // The value as 0..1 between minimum and maximum.
  float normalizedValue() const;

  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool v);
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetNormalizedValue(float t);

  // The value a press or drag at this screen point asks for.
  float ValueAtScreenPoint(Vector2 screen) const;

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  // Places the fill and handle for the value the scene set.
  void OnEnable() override { UpdateVisuals(); }

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace engine
