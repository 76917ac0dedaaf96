/*
 * Builds the image's quad, cut down for a linear fill so that it shows the matching part of the
 * sprite and not a squeezed whole.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

void Image::OnPopulateMesh(VertexHelper& vh) {
  if (type != Type::Filled || fillAmount_ >= 1.0f || (fillMethod != FillMethod::Horizontal && fillMethod != FillMethod::Vertical)) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  // Linear fills shrink the quad; radial fills are drawn by front ends from fillAmount.
  Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
  // A 200 wide rectangle filled horizontally to 0.25 gives w = 50 and u = 0.25, growing from the
  // left edge; vertical fills grow from the bottom.
  float f = fillAmount_;
  float w = fillMethod == FillMethod::Horizontal ? r.width * f : r.width;
  float h = fillMethod == FillMethod::Vertical ? r.height * f : r.height;
  float u = fillMethod == FillMethod::Horizontal ? f : 1.0f;
  float v = fillMethod == FillMethod::Vertical ? f : 1.0f;
  vh.AddVert({r.x, r.y, 0}, color, {0, 0});
  vh.AddVert({r.x, r.y + h, 0}, color, {0, v});
  vh.AddVert({r.x + w, r.y + h, 0}, color, {u, v});
  vh.AddVert({r.x + w, r.y, 0}, color, {u, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
