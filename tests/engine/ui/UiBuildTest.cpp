// The UI-building kit: where its layouts put things on screen, and that the controls it makes
// answer presses the way scene builders rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuild.h"

using namespace engine;

namespace {

// Fixture with one canvas named "Canvas" on a 1920x1080 screen. Tests find their objects by path,
// so a button "Play" made on it is pressed as "Canvas/Play", and names must stay unique within a
// test.
class UiBuildTest : public testing_support::EngineTest {
 protected:
  UiBuildTest() {
    // The expected rectangles in the tests are worked out for this size, so it has to be set
    // whatever an earlier test left behind.
    Screen::SetResolution(1920, 1080);
    canvas = ui::MakeCanvas("Canvas");
  }
  // The resolution is set through a static call and so outlives the fixture; putting it back keeps
  // a changed size from reaching the next test.
  ~UiBuildTest() override { Screen::SetResolution(1920, 1080); }

  GameObject* canvas = nullptr;
};

// Target for ui::Call, which needs a component and a member function. The count tells how often
// the bound call really arrived.
struct Counter : Component {
  int calls = 0;
  void Count() { ++calls; }
};

// On the 1920x1080 reference screen one canvas unit is one pixel, origin bottom-left.
struct PlacementCase {
  // Serves twice: as the name of the object made and as the trace label that tells which row
  // failed.
  const char* name;
  ui::Layout layout;
  // Expected result in pixels: x and y of the lower left corner, then width and height.
  Rect screen;
};

// The lower left corner is the anchor point plus pos, less the pivot's share of the size. For the
// top-left row the anchor is (0, 1080), the centre lands on (110, 1010), and taking off half of
// 180x90 gives (20, 965). In the row hanging by its top pivot, pos.y 20 lifts the upper edge to
// 1100, so the rectangle begins at 900 and sticks out of the screen by 20.
TEST_F(UiBuildTest, LayoutsPlaceObjectsOnTheReferenceCanvas) {
  const PlacementCase cases[] = {
      {"centred by default", {.size = {200, 100}}, {860, 490, 200, 100}},
      {"offset from the top-left corner", {.anchor = ui::kTopLeft, .pos = {110, -70}, .size = {180, 90}},
       {20, 965, 180, 90}},
      {"offset from the bottom-right corner", {.anchor = ui::kBottomRight, .pos = {-130, 360}, .size = {120, 600}},
       {1730, 60, 120, 600}},
      {"hanging from the top edge by its pivot",
       {.anchor = ui::kTop, .pivot = ui::kTop, .pos = {0, 20}, .size = {1200, 200}},
       {360, 900, 1200, 200}},
      {"stretched over the parent, size ignored", {.pos = {300, 300}, .size = {10, 10}, .stretch = true},
       {0, 0, 1920, 1080}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = ui::MakeRect(c.name, canvas, c.layout);
    Rect r = ui::RectOf(go)->screenRect();
    EXPECT_NEAR(r.x, c.screen.x, 0.01f);
    EXPECT_NEAR(r.y, c.screen.y, 0.01f);
    EXPECT_NEAR(r.width, c.screen.width, 0.01f);
    EXPECT_NEAR(r.height, c.screen.height, 0.01f);
  }
}

TEST_F(UiBuildTest, ParentsMayBeObjectsTransformsOrNone) {
  // Centre (200, 200) and size 400 make the group cover 0 to 400 on both axes. A child of the
  // default width 100, centred in it, starts at 200 - 50 = 150; centred on the screen it would
  // start at 910.
  GameObject* group = ui::MakeRect("Group", canvas, {.anchor = ui::kBottomLeft, .pos = {200, 200}, .size = {400, 400}});
  GameObject* byObject = ui::MakeRect("A", group);
  GameObject* byTransform = ui::MakeRect("B", group->transform());
  // A bare nullptr has to work as a parent argument too, and gives an object at the root.
  GameObject* root = ui::MakeRect("Loose", nullptr);
  EXPECT_EQ(byObject->transform()->parent(), group->transform());
  EXPECT_EQ(byTransform->transform()->parent(), group->transform());
  EXPECT_EQ(root->transform()->parent(), nullptr);
  // A child lays out in its parent's rectangle, not the screen's.
  EXPECT_NEAR(ui::RectOf(byObject)->screenRect().x, 150, 0.01f);
}

TEST_F(UiBuildTest, ButtonAnswersPressesThroughItsCaption) {
  // The listener lives on an object of its own, outside the button, as a menu script would.
  auto* counter = ui::MakeRect("Menu", canvas)->AddComponent<Counter>();
  Button* play = ui::MakeButton("Play", canvas, {.size = {300, 120}},
                                {.caption = "Play", .color = Color::red(), .fontSize = 44,
                                 .onClick = ui::Call(counter, &Counter::Count)});

  Text* caption = ui::CaptionOf(play);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->gameObject()->name, "Text");
  EXPECT_EQ(caption->text, "Play");
  EXPECT_EQ(caption->fontSize, 44);
  EXPECT_FALSE(caption->raycastTarget) << "the caption must not take the button's presses";
  // The button tints or swaps whatever targetGraphic names, so it has to be the image on its own
  // object and not the caption.
  EXPECT_EQ(play->targetGraphic.get(), play->GetComponent<Image>());
  EXPECT_EQ(play->GetComponent<Image>()->color, Color::red());

  // The press lands on the caption's rectangle, over the button's centre.
  EXPECT_TRUE(EventSystem::Press("Canvas/Play"));
  EXPECT_EQ(counter->calls, 1);
  // Listeners added by code would go here. The one from onClick is stored as a persistent listener
  // and survives, so the second press raises the count from 1 to 2.
  play->onClick.RemoveAllListeners();
  EXPECT_TRUE(EventSystem::Press("Canvas/Play"));
  EXPECT_EQ(counter->calls, 2) << "the kit binds onClick as scene data, which code cannot remove";
}

// A caption object is made even when no caption is asked for, so code can fill in the text later
// without checking whether it exists.
TEST_F(UiBuildTest, ButtonWithoutCaptionKeepsAnEmptyOneForCode) {
  Button* b = ui::MakeButton("Primary", canvas, {.size = {420, 110}});
  ASSERT_NE(ui::CaptionOf(b), nullptr);
  EXPECT_EQ(ui::CaptionOf(b)->text, "");
  EXPECT_EQ(b->onClick.persistentCount(), 0) << "no listener is bound when none is given";
  // CaptionOf accepts null and objects without a caption, and answers null for both; callers need
  // no check before the call, but do need one after it.
  EXPECT_EQ(ui::CaptionOf(nullptr), nullptr);
  EXPECT_EQ(ui::CaptionOf(ui::MakeImage("Plain", canvas)), nullptr);
}

// The result of Press is left unchecked, since the rule tested is that the handler does not run.
TEST_F(UiBuildTest, NonInteractableButtonIgnoresPresses) {
  int clicks = 0;
  ui::MakeButton("Locked", canvas, {.size = {200, 100}}, {.interactable = false, .onClick = [&] { ++clicks; }});
  EventSystem::Press("Canvas/Locked");
  EXPECT_EQ(clicks, 0);
}

// Covers the two stages of destruction: the target is first marked, with its memory still there,
// and then freed on the next frame. The callable must notice both by itself, because the holder of
// a click handler does not know when its target goes.
TEST_F(UiBuildTest, CallDoesNothingOnceItsTargetIsDestroyed) {
  auto* counter = ui::MakeRect("Menu", canvas)->AddComponent<Counter>();
  auto click = ui::Call(counter, &Counter::Count);
  // The same Call result also fits a handler that receives a value. Count takes no argument, so
  // the slider's float is dropped.
  std::function<void(float)> slide = ui::Call(counter, &Counter::Count);
  click();
  slide(0.5f);
  EXPECT_EQ(counter->calls, 2);
  Destroy(counter->gameObject());
  click();  // marked destroyed: no call into it
  slide(1.0f);
  // Reading the counter is still valid here because Destroy has only marked it; the count stays at
  // the 2 calls made before.
  EXPECT_EQ(counter->calls, 2);
  Step();  // and freed: the sanitizer build catches a call into it
  // No expectation follows these two calls: the counter is freed, so reading its count would
  // itself be an access to dead memory.
  click();
  slide(1.0f);
}

// Range and starting value are applied without raising onValueChanged, so a screen can be built
// from stored settings without writing them back.
TEST_F(UiBuildTest, SliderStartsWhereToldWithoutNotifying) {
  std::vector<float> seen;
  Slider* s = ui::MakeSlider("Hour", canvas, {.size = {760, 50}},
                             {.min = 0, .max = 24, .value = 12, .wholeNumbers = true,
                              .onValueChanged = [&](float v) { seen.push_back(v); }});
  EXPECT_EQ(s->minValue(), 0);
  EXPECT_EQ(s->maxValue(), 24);
  EXPECT_EQ(s->value(), 12);
  EXPECT_TRUE(s->wholeNumbers());
  EXPECT_TRUE(seen.empty());
  s->SetValue(20.4f);
  // With wholeNumbers on, 20.4 becomes 20 before the handler sees it. Comparing the whole vector
  // also proves that there was a single notification.
  EXPECT_EQ(seen, std::vector<float>{20});
}

TEST_F(UiBuildTest, SliderPartsFollowItsDirection) {
  Slider* vertical = ui::MakeSlider("Throttle", canvas, {.size = {120, 600}},
                                    {.min = 0, .max = 150, .direction = Slider::Direction::BottomToTop});
  // The order is fixed: background first, then fill, then handle when there is one. Code that
  // restyles a slider by index depends on it.
  std::vector<Image*> parts = ui::ImagesOf(vertical);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], vertical->GetComponent<Image>());
  EXPECT_EQ(parts[1]->gameObject()->name, "Fill");
  EXPECT_EQ(parts[2]->gameObject()->name, "Handle");
  // For a vertical slider the fill takes its thickness from the slider's width, 120, and has no
  // extra length along the travel. The handle is 20 wider than the track, 140, and 40 long in the
  // direction of travel.
  EXPECT_EQ(ui::RectOf(parts[1]->gameObject())->sizeDelta(), (Vector2{120, 0}));
  EXPECT_EQ(ui::RectOf(parts[2]->gameObject())->sizeDelta(), (Vector2{140, 40}));

  Slider* bare = ui::MakeSlider("Bare", canvas, {.size = {760, 50}}, {.handle = false});
  parts = ui::ImagesOf(bare);
  ASSERT_EQ(parts.size(), 2u);
  // The default direction is horizontal, so the two numbers change places: no extra length in x,
  // and the slider's height of 50 as thickness.
  EXPECT_EQ(ui::RectOf(parts[1]->gameObject())->sizeDelta(), (Vector2{0, 50}));
  EXPECT_FALSE(bare->handleRect);

  // Pressing the top of the throttle asks for the maximum.
  auto top = EventSystem::ScreenPointOf("Canvas/Throttle", {0.5f, 0.99f});
  // The point is dereferenced in the next lines, so the test has to stop here if none was found.
  ASSERT_TRUE(top);
  EventSystem::PointerDown(1, *top);
  EventSystem::PointerUp(1, *top);
  EXPECT_NEAR(vertical->value(), 150, 2);
}

TEST_F(UiBuildTest, ToggleStartsInItsStateAndFlipsOnPress) {
  std::vector<bool> seen;
  Toggle* t = ui::MakeToggle("LightRays", canvas, {.size = {320, 70}},
                             {.caption = "Light rays", .isOn = true, .checkmark = true,
                              .onValueChanged = [&](bool on) { seen.push_back(on); }});
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(seen.empty()) << "the starting state is scene data, not a change";
  // The graphic is set because checkmark was asked for; it is dereferenced below, so a null one
  // must end the test.
  ASSERT_TRUE(t->graphic);
  EXPECT_TRUE(t->graphic->enabled());
  EXPECT_EQ(ui::CaptionOf(t)->text, "Light rays");

  EXPECT_TRUE(EventSystem::Press("Canvas/LightRays"));
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(t->graphic->enabled()) << "the check mark follows the state";
  // One press gives one notification, carrying the new state rather than the old one.
  EXPECT_EQ(seen, std::vector<bool>{false});

  // Placed 200 units up, clear of the first toggle, whose height is 70. With no options given it
  // starts off, makes no check mark and leaves graphic null.
  Toggle* plain = ui::MakeToggle("Plain", canvas, {.pos = {0, 200}, .size = {320, 70}});
  EXPECT_FALSE(plain->isOn());
  EXPECT_FALSE(plain->graphic);
}

// Presses reach a canvas through its raycaster. Leaving it out makes the whole canvas deaf to the
// pointer, even though its button is interactable and has a handler.
TEST_F(UiBuildTest, CanvasWithoutRaycasterCannotBePressed) {
  GameObject* overlay = ui::MakeCanvas("Overlay", {.sortingOrder = 5, .raycaster = false});
  EXPECT_EQ(overlay->GetComponent<Canvas>()->sortingOrder, 5);
  EXPECT_EQ(overlay->GetComponent<GraphicRaycaster>(), nullptr);
  int clicks = 0;
  ui::MakeButton("Ok", overlay, {.size = {200, 100}}, {.onClick = [&] { ++clicks; }});
  EXPECT_FALSE(EventSystem::Press("Overlay/Ok"));
  EXPECT_EQ(clicks, 0);
  // The fixture's canvas was made with default options, which shows that a raycaster is added
  // unless it is refused.
  EXPECT_NE(canvas->GetComponent<GraphicRaycaster>(), nullptr);
}

// The shade covers the whole canvas and the picture covers its middle, the very point where the
// button is pressed. Both are made after the button, so either would take the press if its
// raycastTarget were left on.
TEST_F(UiBuildTest, ImagesThatLetPressesThrough) {
  int clicks = 0;
  ui::MakeButton("Under", canvas, {.size = {400, 400}}, {.onClick = [&] { ++clicks; }});
  Image* shade = ui::MakeImage("Shade", canvas, {.stretch = true}, {.color = {0, 0, 0, 0.5f}, .raycastTarget = false});
  RawImage* picture = ui::MakeRawImage("Picture", canvas, {.size = {100, 100}}, {.raycastTarget = false});
  EXPECT_EQ(shade->color, (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(picture->gameObject()->transform()->parent(), canvas->transform());
  EXPECT_TRUE(EventSystem::Press("Canvas/Under"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
