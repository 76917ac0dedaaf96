/*
 * Checks how a Gradient tints the vertices of the Image on the same object. SetUp puts a 200 by
 * 100 bar with a red to blue gradient under a canvas, and the tests then change the angle, the
 * colours, the enabled state or the size. CornerColor reads the result from the image's mesh, and
 * no frame is stepped between a change and its check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ui/Gradient.h"

using namespace engine;
using Kestovar::GradientColor::Gradient;

namespace {

class GradientTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    auto* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    auto* go = GameObject::CreateWith<RectTransform>("Bar", canvas->transform());
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({200, 100});
    image_ = go->AddComponent<Image>();
    // A red channel of 0.5 tells multiplying from replacing: red times this colour is (0.5, 0, 0),
    // while a plain overwrite would leave (1, 0, 0).
    image_->color = Color{0.5f, 1.0f, 1.0f, 1.0f};
    gradient_ = go->AddComponent<Gradient>();
    gradient_->Color1 = Color::red();
    gradient_->Color2 = Color::blue();
  }
  // The colour of the vertex nearest the given corner (-1 or +1 per axis).
  Color CornerColor(int sx, int sy) {
    const auto& verts = image_->GetMesh().vertices();
    const UIVertex* best = nullptr;
    float bestScore = -1e9f;
    for (const auto& v : verts) {
      // The signs turn the position into a distance along the corner's diagonal. For (-1, +1), a
      // vertex at (-100, 50) scores 150 and one at (100, 50) scores -50, so the upper left one
      // wins.
      float score = v.position.x * sx + v.position.y * sy;
      if (score > bestScore) bestScore = score, best = &v;
    }
    // A mesh without vertices gives clear, whose zero alpha fails against the opaque colours the
    // corner checks expect.
    return best ? best->color : Color::clear();
  }
  static void ExpectColor(Color c, Color e) {
    EXPECT_NEAR(c.r, e.r, 1e-4);
    EXPECT_NEAR(c.g, e.g, 1e-4);
    EXPECT_NEAR(c.b, e.b, 1e-4);
    EXPECT_NEAR(c.a, e.a, 1e-4);
  }
  Image* image_ = nullptr;
  Gradient* gradient_ = nullptr;
};

TEST_F(GradientTest, AngleChoosesWhichEdgesTakeEachColour) {
  // The image's own colour (0.5, 1, 1) multiplies the tint.
  const Color tint1{0.5f, 0, 0, 1};  // red × image colour
  const Color tint2{0, 0, 1, 1};     // blue × image colour
  struct Case { const char* name; float angle; Color leftBottom, rightBottom, leftTop, rightTop; };
  const Case cases[] = {
      {"-90: across the width", -90, tint1, tint2, tint1, tint2},
      {"0: up the height", 0, tint2, tint2, tint1, tint1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gradient_->Angle = c.angle;
    ExpectColor(CornerColor(-1, -1), c.leftBottom);
    ExpectColor(CornerColor(+1, -1), c.rightBottom);
    ExpectColor(CornerColor(-1, +1), c.leftTop);
    ExpectColor(CornerColor(+1, +1), c.rightTop);
  }
}

TEST_F(GradientTest, WhiteOrDisabledLeavesColoursUnchanged) {
  gradient_->SetEnabled(false);
  ExpectColor(CornerColor(-1, -1), image_->color);
  gradient_->SetEnabled(true);
  gradient_->Color1 = Color::white();
  gradient_->Color2 = Color::white();
  ExpectColor(CornerColor(-1, -1), image_->color);
  ExpectColor(CornerColor(+1, +1), image_->color);
}

TEST_F(GradientTest, EmptyRectangleIsLeftAlone) {
  // With no width there is no span to place a vertex on, and dividing a position by it could give
  // NaN.
  static_cast<RectTransform*>(image_->transform())->SetSizeDelta({0, 100});
  for (const auto& v : image_->GetMesh().vertices()) {
    EXPECT_FALSE(std::isnan(v.color.r));
    ExpectColor(v.color, image_->color);
  }
}

}  // namespace
