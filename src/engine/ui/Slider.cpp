/*
 * Keeps a number between two limits and mirrors it in the anchors of a fill and a handle. Presses
 * and drags turn a screen point into a value, and they, like the setters, end in Set, which
 * clamps, stores, redraws and only then notifies. Listeners therefore find the parts already
 * placed.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

// The limits may come in either order: a minimum of 10 and a maximum of 0 still clamp to 0..10.
float Slider::ClampValue(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float c = Mathf::Clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(c) : c;
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::Set(float v, bool notify) {
  float c = ClampValue(v);
  // Compared after clamping, so asking for 15 on a 0..10 slider that stands at 10 fires nothing.
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetNormalizedValue(float t) {
  float v = minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(t);
  Set(v, true);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  // Set returns early when the value still fits, yet its place changes: 5 sits at 0.5 of 0..10 but
  // at 0.25 of 0..20.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  // Moves anchors along the slider's axis only. At t = 0.25 the fill spans 0..0.25 and the handle
  // sits at 0.25; reversed, they become 0.75..1 and 0.75.
  auto place = [&](RectTransform* rt, bool fill) {
    Vector2 mn = rt->anchorMin(), mx = rt->anchorMax();
    float* lo = axis == 0 ? &mn.x : &mn.y;
    float* hi = axis == 0 ? &mx.x : &mx.y;
    if (fill) {
      *lo = reversed ? 1 - t : 0;
      *hi = reversed ? 1 : t;
    } else {
      *lo = *hi = reversed ? 1 - t : t;
    }
    rt->SetAnchors(mn, mx);
  };
  if (fillRect) place(fillRect.get(), true);
  if (handleRect) place(handleRect.get(), false);
}

float Slider::ValueAtScreenPoint(Vector2 screen) const {
  auto* rt = rectTransform();
  if (!rt) return value_;
  Vector2 local;
  // A point that cannot be mapped asks for the current value, so the press changes nothing.
  if (!rt->ScreenToLocal(screen, &local)) return value_;
  Rect r = rt->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  t = Mathf::Clamp01(t);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  return minValue_ + (maxValue_ - minValue_) * t;
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  SetValue(ValueAtScreenPoint(e.position));
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  SetValue(ValueAtScreenPoint(e.position));
}

}  // namespace engine
