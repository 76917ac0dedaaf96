// The speed readout must stay legible over the brightest scenery (a white, lit platform in the
// default view): a dark backing lies under the white label, drawn before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DrivingFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace driving_test;

namespace {

// Graphics under `t` in the order the canvas draws them: depth first, siblings in order, so a
// later one lies on top of an earlier one.
void DrawOrder(engine::Transform* t, std::vector<engine::Graphic*>& out) {
  for (const auto& c : t->gameObject()->components())
    if (auto* g = dynamic_cast<engine::Graphic*>(c.get())) out.push_back(g);
  for (engine::Transform* child : t->children()) DrawOrder(child, out);
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
float Luminance(engine::Color c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
engine::Color Over(engine::Color top, engine::Color below) {
  auto mix = [&](float t, float b) { return t * top.a + b * (1 - top.a); };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1};
}

class SpeedReadout : public DrivingTest {};

TEST_F(SpeedReadout, DarkBackingUnderTheLabelKeepsItLegibleOnWhite) {
  Load({.pantographs = false});  // no start-up panel: the controls show at once
  engine::Text* speed = Label("Canvas/Controls/Speed");
  engine::GameObject* backingGo = engine::GameObject::Find("Canvas/Controls/SpeedBacking");
  ASSERT_TRUE(speed);
  ASSERT_TRUE(backingGo);
  auto* backing = backingGo->GetComponent<engine::Image>();
  ASSERT_TRUE(backing);
  EXPECT_TRUE(Visible("Canvas/Controls/Speed"));
  EXPECT_TRUE(Visible("Canvas/Controls/SpeedBacking"));

  std::vector<engine::Graphic*> order;
  DrawOrder(engine::GameObject::Find("Canvas")->transform(), order);
  auto at = [&](engine::Graphic* g) { return std::find(order.begin(), order.end(), g) - order.begin(); };
  EXPECT_LT(at(backing), at(speed)) << "the backing must be drawn under the label";

  // It spans the whole label.
  engine::Rect under = backing->rectTransform()->screenRect();
  engine::Rect label = speed->rectTransform()->screenRect();
  EXPECT_TRUE(under.Contains({label.x, label.y}));
  EXPECT_TRUE(under.Contains({label.x + label.width, label.y + label.height}));

  const engine::Color white = engine::Color::white();
  EXPECT_GE(Contrast(speed->color, Over(backing->color, white)), 4.5f) << "unreadable over a white platform";
  EXPECT_LT(backing->color.a, 1.0f) << "the scene should still show through";
  EXPECT_FALSE(backing->raycastTarget) << "presses must pass through to the scene and controls";
}

TEST_F(SpeedReadout, DimmingFadesTheLabelButLeavesItsBacking) {
  Load({.pantographs = false});
  engine::Text* speed = Label("Canvas/Controls/Speed");
  auto* backing = engine::GameObject::Find("Canvas/Controls/SpeedBacking")->GetComponent<engine::Image>();
  const float backingAlpha = backing->color.a;
  for (float alpha : {0.5f, 1.0f}) {
    ASSERT_TRUE(engine::EventSystem::Press("Canvas/Controls/HideControls"));
    EXPECT_FLOAT_EQ(speed->color.a, alpha);
    EXPECT_FLOAT_EQ(backing->color.a, backingAlpha);
  }
}

}  // namespace
