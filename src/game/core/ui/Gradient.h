// A mesh effect for UI graphics: tints the graphic's vertices with a two-colour gradient at an
// angle. No code refers to it; the UI toolkit runs it whenever it rebuilds the graphic's mesh.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace Kestovar::GradientColor {

class Gradient : public engine::BaseMeshEffect {
 public:
  engine::Color Color1 = engine::Color::white();
  engine::Color Color2 = engine::Color::white();
  // Degrees. -90 runs the gradient across the width (Color1 left, Color2 right); 0 runs it up
  // the height (Color2 at the bottom, Color1 at the top).
  float Angle = -90.0f;

  // The map from a local point to gradient space.
  struct Matrix2x3 {
    float m00, m01, m02, m10, m11, m12;
    Matrix2x3(float m00_, float m01_, float m02_, float m10_, float m11_, float m12_)
        : m00(m00_), m01(m01_), m02(m02_), m10(m10_), m11(m11_), m12(m12_) {}
    engine::Vector2 operator*(engine::Vector2 p) const {
      return {m00 * p.x - m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
    }
  };

  void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace Kestovar::GradientColor
