/*
 * Places UI rectangles inside their parents and converts points between local space and the
 * screen. anchored_ holds the intended offset and localPosition is derived from it; lastLocal_
 * remembers the last position written here, so Sync can tell an outside write from a moved anchor
 * point. Setters for anchors and pivot call Sync first, to capture the offset under the old
 * layout, and WriteLocal last, to apply it under the new one. Sizes are not cached: they are
 * worked out from the parent at each call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// The canvas whose rectangle this object is: a root canvas takes the screen's size.
Canvas* OwnRootCanvas(const Transform* t) {
  auto* c = t->gameObject()->GetComponent<Canvas>();
  return (c && c->isRootCanvas()) ? c : nullptr;
}
Vector2 ReferenceSize() { return {Canvas::kReferenceWidth, Canvas::kReferenceHeight}; }
}  // namespace

Vector2 RectTransform::ParentSize() const {
  if (auto* p = dynamic_cast<RectTransform*>(parent())) {
    Rect r = p->rect();
    return {r.width, r.height};
  }
  return ReferenceSize();
}

Vector2 RectTransform::ParentPivot() const {
  // rect() centres a root canvas whatever its pivot_, so its children must measure from the centre
  // too.
  if (auto* p = dynamic_cast<RectTransform*>(parent())) return OwnRootCanvas(p) ? Vector2{0.5f, 0.5f} : p->pivot_;
  return {0.5f, 0.5f};
}

// The anchor point relative to the parent's pivot. With split anchors the own pivot picks the spot
// between them: anchors 0.5 to 1 and pivot 0.5 give ax = 0.75, which on a 400 wide parent with
// pivot 0.5 is x = 100.
Vector2 RectTransform::AnchorReference() const {
  Vector2 ps = ParentSize();
  Vector2 pp = ParentPivot();
  float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
  float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
  return {ps.x * (ax - pp.x), ps.y * (ay - pp.y)};
}

void RectTransform::Sync() const {
  if (OwnRootCanvas(this)) return;  // a screen canvas is placed by the screen, not by anchors
  Vector3 lp = localPosition();
  Vector2 ref = AnchorReference();
  // A local position other than the last one written came from outside and becomes the new offset.
  // Otherwise anchored_ stands: with offset 10, a reference moving from 100 to 150 takes the
  // object from 110 to 160.
  if (!synced_ || lp.x != lastLocal_.x || lp.y != lastLocal_.y) anchored_ = {lp.x - ref.x, lp.y - ref.y};
  synced_ = true;
  WriteLocal();
}

void RectTransform::WriteLocal() const {
  Vector2 ref = AnchorReference();
  Vector3 lp = localPosition();
  Vector3 want{ref.x + anchored_.x, ref.y + anchored_.y, lp.z};
  // Const reads such as anchoredPosition() end up here, hence the cast. Only x and y are governed
  // by anchors; z is passed through.
  const_cast<RectTransform*>(this)->SetLocalPosition(want);
  lastLocal_ = want;
  synced_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Needs no Sync first, as the old offset is replaced whole.
  anchored_ = v;
  WriteLocal();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  Sync();
  anchorMin_ = v;
  WriteLocal();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Sync();
  anchorMax_ = v;
  WriteLocal();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  WriteLocal();
}

void RectTransform::SetPivot(Vector2 v) {
  Sync();
  pivot_ = v;
  WriteLocal();
}

void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

// Solves the size formula of rect() for sizeDelta_: a width of 300 on a 400 wide parent with
// anchors 0 to 0.5 gives 300 - 200 = 100. With split anchors, a later parent resize changes the
// size again.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 ps = ParentSize();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
}

void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchored_ = {0, 0};
  WriteLocal();
}

Rect RectTransform::rect() const {
  Vector2 size;
  if (Canvas* c = OwnRootCanvas(this)) {
    size = c->size();
    return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
  }
  Vector2 ps = ParentSize();
  size = {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = this; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
  Vector3 p{local.x, local.y, 0};
  for (const Transform* t = this; t; t = t->parent()) {
    if (Canvas* c = OwnRootCanvas(t)) return c->CanvasToScreen({p.x, p.y});
    // Must precede reading the local position, which may be stale after a parent was resized.
    if (auto* rt = dynamic_cast<const RectTransform*>(t)) rt->Sync();
    // Scale, then rotation, then offset; ScreenToLocal undoes them in the opposite order.
    p = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
  }
  // No canvas above: the reference canvas, unscaled.
  return {p.x + Canvas::kReferenceWidth * 0.5f, p.y + Canvas::kReferenceHeight * 0.5f};
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2* local) const {
  // Invert the chain from the canvas down to this object.
  std::vector<const Transform*> chain;
  const Canvas* c = nullptr;
  for (const Transform* t = this; t; t = t->parent()) {
    if ((c = OwnRootCanvas(t))) break;
    chain.push_back(t);
  }
  Vector3 p;
  if (c) {
    Vector2 cp = c->ScreenToCanvas(screen);
    p = {cp.x, cp.y, 0};
  } else {
    p = {screen.x - Canvas::kReferenceWidth * 0.5f, screen.y - Canvas::kReferenceHeight * 0.5f, 0};
  }
  // The chain was collected upwards, so it is walked backwards to go from the top down.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform* t = *it;
    if (auto* rt = dynamic_cast<const RectTransform*>(t)) rt->Sync();
    Vector3 s = t->localScale();
    // A flattened axis has no inverse; `*local` is left unwritten.
    if (s.x == 0 || s.y == 0) return false;
    p = t->localRotation().Inverse() * (p - t->localPosition());
    p = {p.x / s.x, p.y / s.y, s.z != 0 ? p.z / s.z : 0};
  }
  if (local) *local = {p.x, p.y};
  return true;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
  Rect r = rect();
  out[0] = LocalToScreen({r.x, r.y});
  out[1] = LocalToScreen({r.x, r.y + r.height});
  out[2] = LocalToScreen({r.x + r.width, r.y + r.height});
  out[3] = LocalToScreen({r.x + r.width, r.y});
}

Rect RectTransform::screenRect() const {
  Vector2 c[4];
  GetScreenCorners(c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  // Rotation can make any corner the outermost, so all four are compared.
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, c[i].x);
    maxX = std::max(maxX, c[i].x);
    minY = std::min(minY, c[i].y);
    maxY = std::max(maxY, c[i].y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// Tests in local space, so a rotated rectangle is hit by its true shape and not by its screen
// bounds.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  if (!ScreenToLocal(screen, &local)) return false;
  return rect().Contains(local);
}

}  // namespace engine
