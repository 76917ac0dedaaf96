// ScrollRect: a viewport that the player drags to move a larger content rectangle. Normalized
// positions run 0..1: horizontally 0 shows the content's left edge, 1 its right edge;
// vertically 0 its bottom, 1 its top. Clamped movement keeps the content covering the
// viewport; content smaller than the viewport stays at the top-left. The mouse wheel over the
// viewport scrolls too, unless something drawn over the view (a dialog) takes the point.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  // The visible area; this object's own rectangle when empty.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  // Elastic is treated as Clamped: there is no spring-back animation.
  MovementType movementType = MovementType::Clamped;
  // Screen pixels the content moves per wheel notch.
  float scrollSensitivity = 60.0f;
  SceneEvent<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  bool isDragging() const { return dragging_; }

  // The scroll view whose viewport is `t` (a view naming no viewport is its own), if any: what
  // lies below `t` shows only inside `t`'s rectangle.
  static ScrollRect* ClippingViewOf(const Transform* t);
  // The first scroll view above `t` (or `t` itself) whose viewport leaves `screenPoint` outside
  // it: a point there shows nothing of `t`, so a player cannot touch `t` there. Null when every
  // enclosing viewport shows the point.
  static ScrollRect* HidingViewAt(const Transform* t, Vector2 screenPoint);

  // Reads this frame's mouse wheel.
  void Update() override;

  void OnInitializePotentialDrag(PointerEventData&) override {}
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  RectTransform* View() const;
  // Moves the content by `screenDelta` pixels along the enabled axes, then clamps.
  void MoveContent(Vector2 screenDelta, bool horizontalAxis, bool verticalAxis);
  void Clamp();
  bool dragging_ = false;
};

}  // namespace engine
