/*
 * Checks how presses find their target and what buttons, sliders and toggles report in return. A
 * table of cases rearranges one scene around a button and presses it by path; later tests send
 * pointer downs, moves and ups with explicit ids and positions. One test feeds mouse and touch
 * state through `Input` instead, where an `EventSystem` component turns it into presses on the
 * next step. Listeners write to local counters and lists, so the expected values fix both the
 * order and the number of events.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/core/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;

// Home panel with a play button in the middle; each case changes one thing around it.
struct PressCase {
  const char* name;
  // Takes the base fixture because `PressByPath` is declared further down. The cases that need
  // more cast it back, which is valid since the test body passes itself and its class derives from
  // `PressByPath`.
  std::function<void(UiTest&, GameObject* home, Button* play)> arrange;
  // Expected for both the return value of the press and the click, so the two can never disagree
  // unnoticed.
  bool reacts;
};

// Makes the fixture's helpers public, because the case lambdas and `CoverWith` are not members and
// could not otherwise count on reaching them.
class PressByPath : public UiTest, public ::testing::WithParamInterface<PressCase> {
 public:
  using UiTest::MakeButton;
  using UiTest::Panel;
  GameObject* canvasGo() { return canvasGo_; }
  GraphicRaycaster* raycaster() { return raycaster_; }
};

TEST_P(PressByPath, ReachesOnlyTheTopmostInteractableTarget) {
  auto* home = Panel("Home", nullptr, {0, 0}, {1920, 1080});
  Button* play = MakeButton("PlayButton", home->transform());
  int clicks = 0;
  play->onClick.AddListener([&] { ++clicks; });
  // Runs after the button exists, so anything a case adds to `home` becomes a later sibling and is
  // drawn over the button.
  GetParam().arrange(*this, home, play);
  EXPECT_EQ(EventSystem::Press("Canvas/Home/PlayButton"), GetParam().reacts);
  EXPECT_EQ(clicks, GetParam().reacts ? 1 : 0);
}

namespace {
// Adds a 400x400 image at the centre of `parent`, large enough to lie over the button in the
// middle. `raycastTarget` decides whether it catches the press or lets it through.
void CoverWith(PressByPath& t, Transform* parent, bool raycastTarget) {
  auto* cover = t.Panel("Cover", parent, {0, 0}, {400, 400});
  cover->AddComponent<Image>()->raycastTarget = raycastTarget;
}
}  // namespace

// Being visible is not enough for a press to count: the button must be the topmost thing hit at
// its own place, and it must be enabled and interactable. The table pairs blocking arrangements
// with near twins that let the press through, so a rule that is too strict fails as well as one
// that is too loose. In the last case the button's centre drops from y 540 to -540, below the
// screen.
INSTANTIATE_TEST_SUITE_P(
    EventSystem, PressByPath,
    ::testing::Values(
        PressCase{"Plain", [](UiTest&, GameObject*, Button*) {}, true},
        PressCase{"CoveredBySiblingDrawnLater",
                  [](UiTest& t, GameObject* home, Button*) { CoverWith(static_cast<PressByPath&>(t), home->transform(), true); }, false},
        PressCase{"SiblingDrawnEarlierDoesNotCover",
                  [](UiTest& t, GameObject* home, Button* play) {
                    CoverWith(static_cast<PressByPath&>(t), home->transform(), true);
                    // The cover was added after the button and would be on top; moving the button
                    // to the end of the sibling list turns the drawing order round.
                    play->transform()->SetAsLastSibling();
                  },
                  true},
        PressCase{"CoverThatIsNoRaycastTargetLetsThrough",
                  [](UiTest& t, GameObject* home, Button*) { CoverWith(static_cast<PressByPath&>(t), home->transform(), false); }, true},
        PressCase{"CoverWhoseGroupDoesNotBlockLetsThrough",
                  [](UiTest& t, GameObject* home, Button*) {
                    auto& p = static_cast<PressByPath&>(t);
                    CoverWith(p, home->transform(), true);
                    // The group sits on the cover itself, whose image is still a raycast target,
                    // so the group setting alone opens the way.
                    home->transform()->Find("Cover")->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                  },
                  true},
        PressCase{"CoveredByHigherSortedCanvas",
                  [](UiTest& t, GameObject*, Button*) {
                    auto& p = static_cast<PressByPath&>(t);
                    auto* top = GameObject::CreateWith<RectTransform>("Overlay");
                    // The cover lives on a canvas of its own, so sorting order, not sibling order,
                    // puts it above the button.
                    top->AddComponent<Canvas>()->sortingOrder = 10;
                    top->AddComponent<GraphicRaycaster>();
                    CoverWith(p, top->transform(), true);
                  },
                  false},
        PressCase{"HigherCanvasWithoutRaycasterDoesNotCover",
                  [](UiTest& t, GameObject*, Button*) {
                    auto& p = static_cast<PressByPath&>(t);
                    auto* top = GameObject::CreateWith<RectTransform>("Overlay");
                    // Same cover and same order as the case before, but with no raycaster on this
                    // canvas, so its image is drawn on top without catching presses.
                    top->AddComponent<Canvas>()->sortingOrder = 10;
                    CoverWith(p, top->transform(), true);
                  },
                  true},
        PressCase{"NotInteractable", [](UiTest&, GameObject*, Button* play) { play->interactable = false; }, false},
        PressCase{"GroupNotInteractable",
                  [](UiTest&, GameObject* home, Button*) { home->AddComponent<CanvasGroup>()->interactable = false; }, false},
        PressCase{"GroupIgnoringParentsStaysInteractable",
                  [](UiTest&, GameObject* home, Button* play) {
                    home->AddComponent<CanvasGroup>()->interactable = false;
                    // The button's own group stops the lookup from reaching the one on `home`,
                    // which would otherwise switch the button off.
                    play->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
                  },
                  true},
        PressCase{"GroupNotBlockingRaycasts",
                  [](UiTest&, GameObject* home, Button*) { home->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
        PressCase{"ParentInactive", [](UiTest&, GameObject* home, Button*) { home->SetActive(false); }, false},
        PressCase{"ButtonDisabled", [](UiTest&, GameObject*, Button* play) { play->SetEnabled(false); }, false},
        PressCase{"RaycasterDisabled",
                  [](UiTest& t, GameObject*, Button*) { static_cast<PressByPath&>(t).raycaster()->SetEnabled(false); }, false},
        PressCase{"CanvasDisabled",
                  [](UiTest& t, GameObject*, Button*) { static_cast<PressByPath&>(t).canvasGo()->GetComponent<Canvas>()->SetEnabled(false); },
                  false},
        PressCase{"SlidOffScreen",
                  [](UiTest&, GameObject*, Button* play) { play->rectTransform()->SetAnchoredPosition({0, -1080}); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The label has an image but no button, so the press on it must pass up to the parent. Pressing
// the button's own path also works although the label covers its centre, because a child in front
// does not count as a cover. An unknown path returns false and logs the path.
TEST_F(UiTest, PressOnAChildLabelClicksItsButton) {
  Button* b = MakeButton("Buy");
  auto* label = Panel("Label", b->transform(), {0, 0}, {100, 40});
  label->AddComponent<Image>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(EventSystem::Press("Canvas/Buy/Label"));
  EXPECT_TRUE(EventSystem::Press("Canvas/Buy"));
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(EventSystem::Press("Canvas/Missing"));
  EXPECT_TRUE(log_->Contains("Canvas/Missing"));
}

// Follows one button through four presses with different pointer ids. A click needs the release to
// fall on the button while it is interactable; the release itself is reported whenever the press
// was.
TEST_F(UiTest, HeldButtonReportsDownAndUpAndClickNeedsReleaseOnIt) {
  Button* b = MakeButton("Horn", nullptr, {0, 0});
  std::vector<std::string> events;
  b->onPointerDown.AddListener([&] { events.push_back("down"); });
  b->onPointerUp.AddListener([&] { events.push_back("up"); });
  b->onClick.AddListener([&] { events.push_back("click"); });

  ASSERT_TRUE(EventSystem::PressDown("Canvas/Horn", 3));
  EXPECT_TRUE(b->isPressed());
  // Holding for ten steps must not repeat the down event.
  Step(10);
  EXPECT_EQ(events, (std::vector<std::string>{"down"}));
  // Without a position the pointer is released where it was pressed. The result is true here,
  // where a click follows, and false below, where the release misses the button.
  EXPECT_TRUE(EventSystem::PointerUp(3));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));

  // Released away from the button: up, but no click.
  events.clear();
  EXPECT_TRUE(EventSystem::PointerDown(4, {960, 540}));
  EXPECT_FALSE(EventSystem::PointerUp(4, {10, 10}));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

  // A button made non-interactable while held still reports its release.
  events.clear();
  EventSystem::PointerDown(5, {960, 540});
  // Switching the button off in the middle of a press cancels the click but not the up event, so a
  // listener that started something on down can still stop it.
  b->interactable = false;
  EventSystem::PointerUp(5, {960, 540});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

  // A non-interactable button reports nothing.
  events.clear();
  EventSystem::PointerDown(6, {960, 540});
  EventSystem::PointerUp(6, {960, 540});
  EXPECT_TRUE(events.empty());
}

// The component reads the input state during `Step`, so press and release need a step of their
// own; setting both before one step would leave just the released state to see.
TEST_F(UiTest, EventSystemComponentFeedsFromMouseAndTouches) {
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  Button* b = MakeButton("B");
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Input::SetMousePosition({960, 540});
  Input::SetMouseButton(0, true);
  Step();
  EXPECT_TRUE(b->isPressed());
  Input::SetMouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 1);

  // The touch uses the same place as the mouse and must add exactly one click, bringing the count
  // to 2.
  Input::FeedTouch(1, {960, 540}, true);
  Step();
  Input::FeedTouch(1, {960, 540}, false);
  Step();
  EXPECT_EQ(clicks, 2);
}

// Provides a slider 1000 pixels wide and records its change events. The width keeps the sums
// simple: ten pixels are one hundredth of the range.
class SliderTest : public UiTest {
 protected:
  SliderTest() {
    auto* go = Panel("Throttle", nullptr, {0, 0}, {1000, 50});
    go->AddComponent<Image>();
    slider = go->AddComponent<Slider>();
    slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
  }
  Slider* slider = nullptr;
  std::vector<float> values;
};

// An event reports a changed value, not a call. The first `SetMaxValue` leaves the value alone and
// stays silent. The silent write to 10 still counts as the current value, so lowering the maximum
// to 4 changes it and is reported.
TEST_F(SliderTest, CodeChangesFireOnceForEachRealChange) {
  slider->SetMaxValue(150);
  slider->SetValue(80);
  slider->SetValue(80);   // unchanged: no event
  slider->SetValue(400);  // clamped to 150
  slider->SetValueWithoutNotify(10);
  slider->SetMaxValue(4);  // lowering the maximum clamps the value and reports it
  EXPECT_EQ(values, (std::vector<float>{80, 150, 4}));
  EXPECT_FLOAT_EQ(slider->value(), 4);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);

  values.clear();
  slider->SetMinValue(-4);
  slider->SetWholeNumbers(true);
  // -1.6 lies inside the range from -4 to 4 and is rounded to -2, the nearest whole number.
  // Setting the minimum and whole numbers reported nothing, as the value of 4 already fitted both.
  slider->SetValue(-1.6f);
  EXPECT_EQ(values, (std::vector<float>{-2}));
}

// The value is the pointer's share of the width times the maximum: (710 - 460) / 1000 gives 25,
// and (1210 - 460) / 1000 gives 75. Moving up by 20 pixels has no influence.
TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
  slider->SetMaxValue(100);
  // The slider spans x 460..1460 on screen.
  EventSystem::PointerDown(1, {710, 540});
  EXPECT_NEAR(slider->value(), 25, 1e-3f);
  EventSystem::PointerMove(1, {1210, 560});
  EXPECT_NEAR(slider->value(), 75, 1e-3f);
  EventSystem::PointerMove(1, {3000, 560});  // beyond the end: clamped
  EXPECT_FLOAT_EQ(slider->value(), 100);
  EventSystem::PointerUp(1);

  // Had the slider reacted, the press at its left end would have set 0 and the move to the middle
  // 50.
  slider->interactable = false;
  EventSystem::PointerDown(2, {460, 540});
  EventSystem::PointerMove(2, {960, 540});
  EventSystem::PointerUp(2);
  EXPECT_FLOAT_EQ(slider->value(), 100);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  auto* fill = Panel("Fill", slider->transform(), {0, 0}, {0, 0});
  auto* handle = Panel("Handle", slider->transform(), {0, 0}, {20, 20});
  // The rects are assigned before the value changes, since `SetValue` is the step whose effect on
  // them is checked. With the default range a value of 0.25 equals the share of the width, so the
  // handle's centre lands 250 pixels from the left edge.
  slider->fillRect = Rect(fill);
  slider->handleRect = Rect(handle);
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(Rect(fill)->anchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(Rect(handle)->anchorMin().x, 0.25f);
  EXPECT_NEAR(Rect(handle)->screenRect().center().x, 460 + 250, 1e-2f);
}

// Turning one toggle on turns the group's current one off first, hence "0-" before "2+". The third
// press returns true because the toggle took it, but it adds nothing to the log: the group does
// not let its last active toggle go off.
TEST_F(UiTest, ToggleClickFlipsAndGroupKeepsOneOn) {
  auto* groupGo = Panel("Tabs", nullptr, {0, 0}, {600, 100});
  auto* group = groupGo->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    auto* go = Panel("T" + std::to_string(i), groupGo->transform(), {-200.0f + 200.0f * i, 0}, {150, 80});
    go->AddComponent<Image>();
    auto* t = go->AddComponent<Toggle>();
    t->SetGroup(group);
    toggles.push_back(t);
  }
  std::vector<std::string> log;
  // `i` is captured by value, as the loop variable is gone by the time the listeners run; `log` is
  // captured by reference and outlives the presses.
  for (int i = 0; i < 3; ++i)
    toggles[i]->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });

  EXPECT_TRUE(EventSystem::Press("Canvas/Tabs/T0"));
  EXPECT_TRUE(EventSystem::Press("Canvas/Tabs/T2"));
  EXPECT_TRUE(EventSystem::Press("Canvas/Tabs/T2"));  // the only one on stays on
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+"}));
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));
}

// Handlers may change the state they are called from. A release inside the down handler must end
// the press once, and the outer `PointerDown` must not mark the pointer as held again when it
// returns.
TEST_F(UiTest, HandlersMayEndTheirOwnPressOrDestroyTheirPopup) {
  Button* held = MakeButton("Held", nullptr, {-300, 0});
  int ups = 0;
  held->onPointerDown.AddListener([] { EventSystem::PointerUp(8); });
  held->onPointerUp.AddListener([&] { ++ups; });
  EventSystem::PointerDown(8, *EventSystem::ScreenPointOf("Canvas/Held"));
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(EventSystem::IsPointerDown(8));

  Button* close = MakeButton("Close", nullptr, {300, 0});
  // The handler destroys the object that is still sending the click. The press must finish
  // normally, and after a step the path no longer finds anything.
  close->onClick.AddListener([close] { Destroy(close->gameObject()); });
  EXPECT_TRUE(EventSystem::Press("Canvas/Close"));
  Step();
  EXPECT_EQ(GameObject::Find("Canvas/Close"), nullptr);
  EXPECT_FALSE(EventSystem::Press("Canvas/Close"));
}
