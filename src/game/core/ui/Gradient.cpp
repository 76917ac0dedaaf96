/*
 * Maps each vertex from the graphic's rectangle into a unit square turned by Angle, and uses the
 * resulting y to mix Color2 (at 0) with Color1 (at 1).
 */
#include "game/core/ui/Gradient.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

using namespace engine;

namespace Kestovar::GradientColor {

void Gradient::ModifyMesh(VertexHelper& vh) {
  if (!enabled()) return;
  Graphic* g = graphic();
  if (!g || !g->rectTransform()) return;
  Rect r = g->rectTransform()->rect();
  // A rectangle without area has no gradient space (the divisions below would give NaN).
  if (r.width == 0.0f || r.height == 0.0f) return;

  float a = Angle * (Mathf::PI / 180.0f);
  float c = std::cos(a);
  float s = std::sin(a);
  float w = r.width;
  float h = r.height;
  // The offsets keep the rectangle's centre at 0.5 for every angle. With x from -100 to 100 and
  // Angle -90, a vertex at x = -50 gets 0.25 + 0.5 = 0.75, three quarters Color1.
  Matrix2x3 m(c / w, s / h, 0.5f - (c * (r.x / w + 0.5f) - s * (r.y / h + 0.5f)), s / w, c / h,
              0.5f - (s * (r.x / w + 0.5f) + c * (r.y / h + 0.5f)));

  UIVertex v;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(v, i);
    // At 45 degrees a corner reaches about 1.21, so the value is clamped.
    float t = Mathf::Clamp01((m * Vector2{v.position.x, v.position.y}).y);
    Color tint{Color2.r + (Color1.r - Color2.r) * t, Color2.g + (Color1.g - Color2.g) * t,
               Color2.b + (Color1.b - Color2.b) * t, Color2.a + (Color1.a - Color2.a) * t};
    // Multiplying keeps the graphic's own colour and alpha; a white gradient changes nothing.
    v.color = Color{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
    vh.SetUIVertex(v, i);
  }
}

}  // namespace Kestovar::GradientColor
