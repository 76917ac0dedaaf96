/*
 * Scrolls content under a viewport by drag, wheel or normalized position. All three routes meet in
 * MoveContent, which converts a screen delta to the units of the content's parent, shifts the
 * anchored position, clamps it and reports a change. Edges are compared through screenRect(), so
 * content and view are measured in the same screen pixels whatever their own scales. The wheel is
 * ignored while dragging_ is set.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::View() const {
  if (viewport) return viewport.get();
  return dynamic_cast<RectTransform*>(transform());
}

// An object clips when it is the viewport itself: either the ScrollRect's own object or a direct
// child of it.
ScrollRect* ScrollRect::ClippingViewOf(const Transform* t) {
  if (auto* s = t->gameObject()->GetComponent<ScrollRect>(); s && (!s->viewport || s->viewport.get() == t)) return s;
  if (const Transform* parent = t->parent())
    if (auto* s = parent->gameObject()->GetComponent<ScrollRect>(); s && s->viewport.get() == t) return s;
  return nullptr;
}

ScrollRect* ScrollRect::HidingViewAt(const Transform* t, Vector2 screenPoint) {
  // Checks every level up to the root, so with nested scroll views a point must lie inside each of
  // them.
  for (; t; t = t->parent()) {
    auto* view = dynamic_cast<const RectTransform*>(t);
    if (!view) continue;
    if (ScrollRect* scroll = ClippingViewOf(t); scroll && !view->screenRect().Contains(screenPoint)) return scroll;
  }
  return nullptr;
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* view = View();
  if (!content || !view) return {0, 0};
  Rect c = content->screenRect();
  Rect v = view->screenRect();
  // 0 lines up the left or bottom edges, 1 the right or top ones. With 300 pixels hidden and the
  // content's bottom 150 below the view's, y is 0.5. Content that fits reports (0, 1), matching
  // the top-left placement in Clamp.
  float hiddenX = c.width - v.width, hiddenY = c.height - v.height;
  float nx = hiddenX > 0 ? (v.x - c.x) / hiddenX : 0;
  float ny = hiddenY > 0 ? (v.y - c.y) / hiddenY : 1;
  return {nx, ny};
}

void ScrollRect::MoveContent(Vector2 screenDelta, bool hAxis, bool vAxis) {
  if (!content) return;
  Vector2 before = normalizedPosition();
  auto* parent = dynamic_cast<RectTransform*>(content->parent());
  Vector2 local = screenDelta;
  if (parent) {
    // Converting two points and subtracting drops the parent's origin and keeps its scale and
    // rotation: under a parent drawn at double size, 10 pixels become 5 units. If it cannot be
    // inverted, the raw delta is used.
    Vector2 a, b;
    if (parent->ScreenToLocal({0, 0}, &a) && parent->ScreenToLocal(screenDelta, &b)) local = b - a;
  }
  Vector2 pos = content->anchoredPosition();
  if (hAxis) pos.x += local.x;
  if (vAxis) pos.y += local.y;
  content->SetAnchoredPosition(pos);
  Clamp();
  Vector2 after = normalizedPosition();
  // Compared after clamping, so a push against an edge that is fully taken back stays silent.
  if (after != before) onValueChanged.Invoke(after);
}

void ScrollRect::Clamp() {
  RectTransform* view = View();
  if (!content || !view || movementType == MovementType::Unrestricted) return;
  Rect c = content->screenRect();
  Rect v = view->screenRect();
  Vector2 fix{0, 0};
  if (c.width <= v.width) {
    fix.x = v.x - c.x;  // left edges together
  } else {
    // Larger content may leave no gap at either side: starting at 20 in a view starting at 0, it
    // gets a fix of -20. Being wider than the view, it can never need both corrections.
    if (c.x > v.x) fix.x = v.x - c.x;
    if (c.x + c.width < v.x + v.width) fix.x = (v.x + v.width) - (c.x + c.width);
  }
  if (c.height <= v.height) {
    fix.y = (v.y + v.height) - (c.y + c.height);  // top edges together
  } else {
    if (c.y > v.y) fix.y = v.y - c.y;
    if (c.y + c.height < v.y + v.height) fix.y = (v.y + v.height) - (c.y + c.height);
  }
  if (fix.x == 0 && fix.y == 0) return;
  auto* parent = dynamic_cast<RectTransform*>(content->parent());
  Vector2 local = fix;
  if (parent) {
    Vector2 a, b;
    if (parent->ScreenToLocal({0, 0}, &a) && parent->ScreenToLocal(fix, &b)) local = b - a;
  }
  content->SetAnchoredPosition(content->anchoredPosition() + local);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  RectTransform* view = View();
  if (!content || !view) return;
  Vector2 now = normalizedPosition();
  Rect c = content->screenRect();
  Rect v = view->screenRect();
  // Going from y = 1 to 0.5 with 300 pixels hidden gives a delta of +150, moving the content up.
  // An axis with nothing hidden gets no movement.
  float hiddenX = std::max(0.0f, c.width - v.width), hiddenY = std::max(0.0f, c.height - v.height);
  // Larger normalized position means the content moves left (down) under the viewport.
  Vector2 delta{-(Mathf::Clamp01(p.x) - now.x) * hiddenX, -(Mathf::Clamp01(p.y) - now.y) * hiddenY};
  MoveContent(delta, true, true);
}

// The other axis is passed its current value, so it stays put as long as that lies in 0..1.
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

void ScrollRect::Update() {
  Vector2 wheel = Input::mouseScrollDelta();
  if ((wheel.x == 0 && wheel.y == 0) || !content || dragging_) return;
  RectTransform* view = View();
  Vector2 mouse = Input::mousePosition();
  if (!view || !view->screenRect().Contains(mouse)) return;
  // An object in front that is not part of this view keeps the wheel from it; when nothing is hit,
  // the wheel still scrolls.
  GameObject* top = EventSystem::TopmostAt(mouse);
  if (top && !top->transform()->IsChildOf(transform())) return;
  // A notch up (positive) brings back what lies above, so the content moves down; a plain wheel
  // on a view that only scrolls sideways moves it sideways.
  Vector2 delta{-wheel.x * scrollSensitivity, -wheel.y * scrollSensitivity};
  if (!vertical && horizontal && wheel.x == 0) delta = {wheel.y * scrollSensitivity, 0};
  MoveContent(delta, horizontal, vertical);
}

void ScrollRect::OnBeginDrag(PointerEventData&) { dragging_ = true; }
void ScrollRect::OnDrag(PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  MoveContent(e.delta, horizontal, vertical);
}
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace engine
