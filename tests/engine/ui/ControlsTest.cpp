/*
 * Drives event triggers, scroll views, input fields and mesh effects through simulated input and
 * checks what their listeners record. The fixtures build a small widget tree under the canvas and
 * connect its events to counters and vectors, which the tests then compare with the expected order
 * and values. Pointer steps go through the static `EventSystem` calls, while the wheel goes
 * through `Input` and needs a `Step` before its effect is read. Positions are screen pixels with y
 * growing upwards, and the expected numbers follow from a 1920x1080 screen whose centre is (960,
 * 540).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;

// Listeners of one type run in the order they were added, so the plain "down" comes before
// "down7", whose number is the pointer id given to `PressDown`. Three listeners make two trigger
// entries, one for each event type.
TEST_F(UiTest, EventTriggerReportsHoldAndReleaseOfItsObject) {
  auto* pedal = Panel("Brake", nullptr, {0, 0}, {200, 200});
  pedal->AddComponent<Image>();
  auto* trigger = pedal->AddComponent<EventTrigger>();
  std::vector<std::string> events;
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { events.push_back("down"); });
  trigger->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { events.push_back("up"); });
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) { events.push_back("down" + std::to_string(e.pointerId)); });

  ASSERT_TRUE(EventSystem::PressDown("Canvas/Brake", 7));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "down7"}));
  EventSystem::PointerUp(7);
  EXPECT_EQ(events.back(), "up");
  EXPECT_EQ(trigger->triggers.size(), 2u) << "listeners of one type share an entry";
}

// Holds a vertical list with one button near its top, and records clicks and scroll positions for
// the tests.
class ScrollTest : public UiTest {
 protected:
  ScrollTest() {
    // A 400x300 viewport over 400x900 content, content top at the viewport top.
    auto* view = Panel("List", nullptr, {0, 0}, {400, 300});
    view->AddComponent<Image>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    auto* content = Panel("Content", view->transform(), {0, 0}, {400, 900});
    // With anchors and pivot at the top centre, an anchored y of 0 puts the content's top on the
    // view's top, and a positive y moves the content up. The tests' numbers depend on this.
    Rect(content)->SetAnchors({0.5f, 1}, {0.5f, 1});
    Rect(content)->SetPivot({0.5f, 1});
    Rect(content)->SetAnchoredPosition({0, 0});
    scroll->content = Rect(content);
    // Records just the vertical part: 1 is the top of the list and 0 the bottom.
    scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p.y); });
    item = ItemAt("Item", -50);
    item->onClick.AddListener([this] { ++clicks; });
  }
  // A button whose centre is `y` below the content's top edge.
  Button* ItemAt(const std::string& name, float y) {
    Button* b = MakeButton(name, scroll->content.get());
    // Anchoring to the top edge makes `y` negative for places inside the content. With the view's
    // top at 690, an item at -50 has its centre at screen y 640.
    Rect(b->gameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
    Rect(b->gameObject())->SetAnchoredPosition({0, y});
    return b;
  }
  ScrollRect* scroll = nullptr;
  Button* item = nullptr;
  int clicks = 0;
  std::vector<float> positions;
};

// The view hides 900 - 300 = 600 pixels, so a drag of 300 moves the position from 1 to 0.5. The
// exact half also shows that the movement is counted from the press at 640, including the first
// step to 700. The press began over the button, but once it turns into a drag its release must not
// click.
TEST_F(ScrollTest, DragFromOverAButtonScrollsAndDoesNotClick) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  // The item sits near the viewport top (screen y about 640); drag up by 300 pixels.
  EventSystem::PointerDown(1, {960, 640});
  EventSystem::PointerMove(1, {960, 700});
  EventSystem::PointerMove(1, {960, 940});
  EventSystem::PointerUp(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);
  ASSERT_FALSE(positions.empty());

  // Dragging far past the end is clamped to the bottom.
  EventSystem::PointerDown(2, {960, 540});
  EventSystem::PointerMove(2, {960, 3000});
  EventSystem::PointerUp(2);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);

  scroll->SetVerticalNormalizedPosition(1);
  // `screenRect().y` is the lower edge, so adding the height of 900 gives the content's top, which
  // must be back at the view's top: 540 + 150 = 690.
  EXPECT_NEAR(Rect(scroll->content->gameObject())->screenRect().y + 900, 690, 1e-2f);
  // The same button still clicks once the drags are over, so scrolling has not left it stuck.
  EXPECT_TRUE(EventSystem::Press("Canvas/List/Content/Item"));
  EXPECT_EQ(clicks, 1);
}

// The view spans screen y 390-690. An item 400 below the content's top sits at y 290 until the
// list scrolls: on screen and uncovered, but outside the viewport, so not drawn and not touchable.
TEST_F(ScrollTest, ContentScrolledOutOfTheViewportTakesNoTouch) {
  auto* below = ItemAt("Below", -400);
  int belowClicks = 0;
  below->onClick.AddListener([&] { ++belowClicks; });
  auto tap = [](Vector2 p) {
    EventSystem::PointerDown(7, p);
    EventSystem::PointerUp(7);
  };
  tap({960, 290});
  EXPECT_EQ(belowClicks, 0) << "outside the viewport";
  // `HidingViewAt` names the scroll view that clips the point away, and returns null when no view
  // hides it, as after the scroll below.
  EXPECT_EQ(ScrollRect::HidingViewAt(below->transform(), {960, 290}), scroll);

  scroll->SetVerticalNormalizedPosition(0.5f);  // content up 300: the item at y 590
  EXPECT_EQ(ScrollRect::HidingViewAt(below->transform(), {960, 590}), nullptr);
  tap({960, 590});
  EXPECT_EQ(belowClicks, 1) << "scrolled into the viewport";
  // The first item has moved from 640 to 940, well above the view's top at 690.
  EXPECT_EQ(clicks, 0) << "the first item, now above the view, took nothing";
}

// The view is 300 high over 900 of content: 600 pixels hidden, 60 a notch.
TEST_F(ScrollTest, WheelOverTheViewScrollsUntilAnEnd) {
  // Sets the mouse and the notches, runs a step and returns the new position. The calls build on
  // one another, so their order matters: each starts where the one before it stopped.
  auto wheel = [this](Vector2 mouse, float notches) {
    Input::SetMousePosition(mouse);
    Input::AddScroll({0, notches});
    Step();
    return scroll->verticalNormalizedPosition();
  };
  // Two notches are 120 of the 600 hidden pixels, so 1 falls to 0.8; one notch back gives 0.9.
  // Fifty notches would be 3000 pixels and stop at the end.
  EXPECT_NEAR(wheel({960, 540}, -2), 0.8f, 1e-3f) << "down two notches";
  EXPECT_NEAR(wheel({960, 540}, 1), 0.9f, 1e-3f) << "back up one";
  EXPECT_NEAR(wheel({960, 540}, -50), 0, 1e-3f) << "held at the bottom";
  // Five notches up would raise the position to 0.5 if the view took them, so staying at 0 proves
  // that they were ignored. The dialog check below relies on the same contrast.
  EXPECT_NEAR(wheel({100, 100}, 5), 0, 1e-3f) << "the wheel outside the view";

  // A dialog drawn over the view takes the wheel.
  auto* dialogGo = GameObject::CreateWith<RectTransform>("Dialog");
  // The higher sorting order puts the dialog in front, and its raycaster lets the full-screen
  // shade be hit in place of the list.
  dialogGo->AddComponent<Canvas>()->sortingOrder = 10;
  dialogGo->AddComponent<GraphicRaycaster>();
  Panel("Shade", dialogGo->transform(), {0, 0}, {1920, 1080})->AddComponent<Image>();
  EXPECT_NEAR(wheel({960, 540}, 5), 0, 1e-3f) << "under a dialog";
  dialogGo->SetActive(false);
  EXPECT_NEAR(wheel({960, 540}, 50), 1, 1e-3f) << "the dialog gone: held at the top";
}

// Builds a focusable field with a separate label and records its change and end events.
class InputFieldTest : public UiTest {
 protected:
  InputFieldTest() {
    auto* go = Panel("Name", nullptr, {0, 0}, {400, 80});
    go->AddComponent<Image>();
    field = go->AddComponent<InputField>();
    auto* labelGo = Panel("Text", go->transform(), {0, 0}, {380, 60});
    auto* label = labelGo->AddComponent<Text>();
    // The label lies over the middle of the field; taking it out of raycasts leaves the field's
    // own image to receive the press.
    label->raycastTarget = false;
    field->textComponent = label;
    field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](std::string s) { ended.push_back(s); });
  }
  // The engine goes first: a focused field reports its end of editing as it is disabled.
  ~InputFieldTest() override { engine_.reset(); }
  InputField* field = nullptr;
  // The field's listeners write to these vectors. Derived members are destroyed before the base
  // class, so the destructor resets the engine while the vectors still exist.
  std::vector<std::string> changes, ended;
};

// Text sent before the press is dropped without a change event. Afterwards a change is reported
// once per call, not per character: "Ré" gives one entry. The newline is neither kept nor taken as
// the end of editing, since the backspaces after it still work. `Submit` then drops the focus and
// reports the final text once.
TEST_F(InputFieldTest, TypesOnlyWhileFocusedAndReportsTheEnd) {
  field->AppendText("ignored");
  EXPECT_TRUE(field->text().empty());
  ASSERT_TRUE(EventSystem::Press("Canvas/Name"));
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(InputField::Focused(), field);
  field->AppendText("Ré");
  field->AppendText("x\n");
  field->Backspace();
  field->Backspace();  // removes the two-byte character whole
  EXPECT_EQ(field->text(), "R");
  EXPECT_EQ(field->textComponent->text, "R");
  field->Submit();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(changes, (std::vector<std::string>{"Ré", "Réx", "Ré", "R"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"R"}));
}

// One filter case: `typed` goes in, `kept` is the stored text and `shown` is what the label
// displays, which differs for a masked type. A `limit` of 0 means no limit.
struct FilterCase {
  const char* name;
  InputField::ContentType type;
  int limit;
  const char* typed;
  const char* kept;
  const char* shown;
};
class InputFilter : public InputFieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InputFilter, KeepsWhatTheContentTypeAndLimitAllow) {
  const auto& c = GetParam();
  field->contentType = c.type;
  field->characterLimit = c.limit;
  // Focuses the field without a press; an unfocused field would ignore the text.
  field->ActivateInputField();
  field->AppendText(c.typed);
  EXPECT_EQ(field->text(), c.kept);
  EXPECT_EQ(field->textComponent->text, c.shown);
}

// Characters that do not fit are dropped one by one and the rest is kept: "-12a-3" loses the
// letter and the second minus, and "1.2.5" loses its second point. The last case needs a limit in
// characters, as three "é" take six bytes in UTF-8. The case names become part of the test names,
// so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    InputField, InputFilter,
    ::testing::Values(FilterCase{"Integer", InputField::ContentType::IntegerNumber, 0, "-12a-3", "-123", "-123"},
                      FilterCase{"Decimal", InputField::ContentType::DecimalNumber, 0, "1.2.5", "1.25", "1.25"},
                      FilterCase{"Pin", InputField::ContentType::Pin, 4, "12345", "1234", "****"},
                      FilterCase{"Alphanumeric", InputField::ContentType::Alphanumeric, 0, "a b_9é", "ab9", "ab9"},
                      FilterCase{"LimitCountsCharacters", InputField::ContentType::Standard, 3, "éééé", "ééé", "ééé"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tints the left half of a graphic's vertices.
class HalfTint : public BaseMeshEffect {
 public:
  // `v` is a local copy, so a changed colour reaches the mesh only through `SetUIVertex`. The
  // early return is what makes a disabled effect leave the mesh alone.
  void ModifyMesh(VertexHelper& vh) override {
    if (!IsActive()) return;
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      vh.PopulateUIVertex(v, i);
      if (v.position.x < 0) v.color = Color::red();
      vh.SetUIVertex(v, i);
    }
  }
};

// The bar is 200x20 around its centre, so vertex 0 is the lower left corner at (-100, -10) and
// gets the tint, while vertex 2 lies on the right and stays white.
TEST_F(UiTest, MeshEffectsRewriteVertexColoursOnEveryRebuild) {
  auto* go = Panel("Bar", nullptr, {0, 0}, {200, 20});
  auto* img = go->AddComponent<Image>();
  auto* effect = go->AddComponent<HalfTint>();
  const auto& mesh = img->GetMesh();
  ASSERT_EQ(mesh.currentVertCount(), 4);
  EXPECT_EQ(mesh.vertices()[0].position, (Vector3{-100, -10, 0}));
  EXPECT_EQ(mesh.vertices()[0].color, Color::red());
  EXPECT_EQ(mesh.vertices()[2].color, Color::white());

  effect->SetEnabled(false);
  img->color = Color::blue();
  EXPECT_EQ(img->GetMesh().vertices()[0].color, Color::blue()) << "rebuilt without the disabled effect";

  img->type = Image::Type::Filled;
  // A quarter of the 200 units is 50, so the right edge of the filled part moves to -100 + 50 =
  // -50.
  img->SetFillAmount(0.25f);
  EXPECT_FLOAT_EQ(img->GetMesh().vertices()[2].position.x, -50);
}
