// RectTransform: the Transform of UI objects. A rectangle placed inside its parent's rectangle
// by anchors (fractions of the parent, 0..1), a pivot (fraction of its own rectangle) and
// anchoredPosition (the pivot's offset from the anchor point, in canvas units).
//
// anchoredPosition is kept as the truth, so a parent resized after its children were placed
// moves them as their anchors say. Writing localPosition directly (a tween, SetParent) is
// honoured too: the next read takes the new local position as the new anchored position.
// Create UI objects with GameObject::CreateWith<RectTransform>(name, parent).
#pragma once

// GameObject.h first: it completes Transform before the templates that use it.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Sets the size along one axis, whatever the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors spanning the whole parent with no offset (a full-screen panel).
  void Stretch();

  // The rectangle in this object's local space: x, y is the bottom-left corner relative to
  // the pivot; width and height in canvas units.
  Rect rect() const;

  // Brings localPosition up to date with the anchors and the parent's current size.
  void ForceUpdateRectTransforms() const { Sync(); }

  // --- Screen space (screen pixels, origin bottom-left) ---
  // The canvas this rectangle is drawn on (null when none is above).
  Canvas* canvas() const;
  Vector2 LocalToScreen(Vector2 local) const;
  bool ScreenToLocal(Vector2 screen, Vector2* local) const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vector2 out[4]) const;
  // The axis-aligned bounds of the corners on screen.
  Rect screenRect() const;
  bool ContainsScreenPoint(Vector2 screen) const;

 private:
  Vector2 ParentSize() const;
  Vector2 ParentPivot() const;
  Vector2 AnchorReference() const;
  void Sync() const;
  void WriteLocal() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchored_;
  mutable Vector3 lastLocal_;
  mutable bool synced_ = false;
};

}  // namespace engine
