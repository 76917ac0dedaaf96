/*
 * Maps between canvas units and screen pixels, and finds a canvas's place among nested canvases by
 * walking up the parent transforms. Sizes and conversions go through scaleFactor(), which reads
 * Screen on each call, so a resize needs no refresh.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace engine {

float Canvas::scaleFactor() const {
  float sw = static_cast<float>(Screen::width());
  float sh = static_cast<float>(Screen::height());
  if (sw <= 0 || sh <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // Blending logarithms gives a geometric mean: a 3840x1080 screen on a 1920x1080 reference has lw
  // 1 and lh 0, so m 0.5 gives 2^0.5, about 1.41.
  float lw = std::log2(sw / referenceResolution.x);
  float lh = std::log2(sh / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::size() const {
  float s = scaleFactor();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* top = const_cast<Canvas*>(this);
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) top = c;
  return top;
}

int Canvas::effectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  // Recursing through the nearest canvas lets an overriding ancestor pass its order to plain
  // canvases beneath it.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c->effectiveSortingOrder();
  return sortingOrder;
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
  Vector2 sz = size();
  float s = scaleFactor();
  return {(p.x + sz.x * 0.5f) * s, (p.y + sz.y * 0.5f) * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 sp) const {
  Vector2 sz = size();
  float s = scaleFactor();
  return {sp.x / s - sz.x * 0.5f, sp.y / s - sz.y * 0.5f};
}

}  // namespace engine
