/*
 * Checks how anchors, pivot, offset and size turn into screen rectangles, and how screen points
 * map back. The table covers single rects on a 1920x1080 screen, where one canvas unit is one
 * pixel; the tests after it add canvas scaling, resized parents, direct position writes and nested
 * scale. Rects are read after the last change, so a value kept from before that change would show
 * up as a wrong number.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;

namespace {
// Compares with a tolerance, as the values come from float arithmetic. Here `Rect` is the engine's
// type; inside the tests `Rect(go)` is a fixture helper that returns the object's `RectTransform`.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}
}  // namespace

struct PlacementCase {
  const char* name;
  // `sizeDelta` is added to the span between the anchors: it is the full size when they coincide,
  // and a negative value leaves margins when they are apart.
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect screen;  // on a 1920x1080 screen
};

class RectPlacement : public UiTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RectPlacement, ScreenRectFollowsAnchorsPivotAndOffset) {
  const auto& c = GetParam();
  auto* go = GameObject::CreateWith<RectTransform>("R", canvasGo_->transform());
  auto* rt = Rect(go);
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetSizeDelta(c.sizeDelta);
  rt->SetAnchoredPosition(c.anchoredPosition);
  ExpectRect(rt->screenRect(), c.screen);
}

// In the top right case the pivot lands at (1920 - 10, 1080 - 20), so the rect starts at 1910 -
// 200 = 1710 and 1060 - 100 = 960. With margins, 1920 - 100 leaves 1820 units, centred from x 50.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RectPlacement,
    ::testing::Values(
        PlacementCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        PlacementCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {1710, 960, 200, 100}},
        PlacementCase{"BottomLeftPivotOffset", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {50, 60}, {30, 40, 50, 60}},
        PlacementCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -80}, {50, 40, 1820, 1000}},
        PlacementCase{"StretchedAcrossTopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ReferenceCanvasScalesToTheScreen) {
  Screen::SetResolution(960, 540);
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(canvas_->size().x, 1920.0f);
  auto* go = Panel("P", nullptr, {100, 0}, {200, 100});
  // At scale 0.5 the offset of 100 becomes 50 pixels from the centre at 480, and the 200x100 size
  // becomes 100x50.
  ExpectRect(Rect(go)->screenRect(), {480 + 50 - 50, 270 - 25, 100, 50});

  // A wider screen than the reference keeps the height close: the canvas gets wider.
  Screen::SetResolution(2400, 1080);
  EXPECT_GT(canvas_->size().x, 1920.0f);
  EXPECT_NEAR(canvas_->size().x / canvas_->size().y, 2400.0f / 1080.0f, 1e-4f);
}

TEST_F(UiTest, ChildKeepsItsAnchorWhenTheParentIsResizedLater) {
  auto* parent = Panel("Parent", nullptr, {0, 0}, {100, 100});
  auto* child = Panel("Child", parent->transform(), {0, 0}, {20, 20});
  Rect(child)->SetAnchors({1, 1}, {1, 1});
  Rect(child)->SetPivot({1, 1});
  Rect(child)->SetAnchoredPosition({-5, -5});
  // The resize comes last on purpose: the child must follow the new corner without being touched.
  // Its right edge is 1360 - 5 = 1355, so it starts at 1335.
  Rect(parent)->SetSizeDelta({800, 600});
  // Parent spans 560..1360 x 240..840; the child hangs 5 units inside its top-right corner.
  ExpectRect(Rect(child)->screenRect(), {1335, 815, 20, 20});
  EXPECT_EQ(Rect(child)->anchoredPosition(), (Vector2{-5, -5}));
}

TEST_F(UiTest, DirectLocalPositionWritesBecomeTheAnchoredPosition) {
  auto* go = Panel("P", nullptr, {0, 0}, {100, 100});
  auto* rt = Rect(go);
  rt->SetAnchors({0, 0}, {0, 0});
  // What a tween does: move the local position itself.
  rt->SetLocalPosition({-960 + 300, -540 + 200, 0});
  EXPECT_NEAR(rt->anchoredPosition().x, 300, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().y, 200, 1e-3f);
  ExpectRect(rt->screenRect(), {250, 150, 100, 100});
}

TEST_F(UiTest, ScaledAndNestedRectsMapBothWays) {
  auto* parent = Panel("Parent", nullptr, {100, 50}, {400, 400});
  // The parent's scale applies to the child's offset as well as to its size.
  parent->transform()->SetLocalScale({2, 2, 1});
  auto* child = Panel("Child", parent->transform(), {10, 10}, {20, 20});
  // Child centre: canvas (100 + 2*10, 50 + 2*10) -> screen (1080, 610); size doubled.
  ExpectRect(Rect(child)->screenRect(), {1060, 590, 40, 40});
  Vector2 local;
  ASSERT_TRUE(Rect(child)->ScreenToLocal({1080, 610}, &local));
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
  // The child's left edge is at 1060, so these two points lie one pixel on either side of it.
  EXPECT_TRUE(Rect(child)->ContainsScreenPoint({1061, 591}));
  EXPECT_FALSE(Rect(child)->ContainsScreenPoint({1059, 591}));
}
