// SDL events through the input bridge into Input and the event system, as the window feeds
// them between frames.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DesktopFixture.h"
#include "app/desktop/EventRouter.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/KeyBindings.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

using namespace engine;

namespace {

// The window is twice the Screen's size, as on a high-density display.
constexpr int kWinW = 640, kWinH = 360;

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x / kWinW;
  e.tfinger.y = y / kWinH;
  return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}

class InputTest : public DesktopTest {
 protected:
  InputTest() {
    bridge_.SetWindowSize(kWinW, kWinH);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* hud = MakeCanvas("HUD");
    // Both buttons sit in the upper right quarter; Over is the later sibling, so it covers
    // Under where they overlap (window point 480, 90).
    under_ = MakeButton("Under", hud, At(60, -45));
    over_ = MakeButton("Over", hud, At(90, -45));
    under_->onClick.AddListener([this] { ++underClicks_; });
    over_->onClick.AddListener([this] { ++overClicks_; });
    over_->onPointerDown.AddListener([this] { ++overDowns_; });
    over_->onPointerUp.AddListener([this] { ++overUps_; });
    Step();
  }
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos) {
    auto* img = MakeImage(name, parent, pos, {300, 300}, Color::white());
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    return b;
  }
  // Feeds each group of events, then runs a frame, as the window does between frames.
  void Play(const std::vector<std::vector<SDL_Event>>& gaps) {
    for (const auto& gap : gaps) {
      for (const SDL_Event& e : gap) bridge_.Handle(e);
      Step();
      bridge_.AfterFrame();
    }
    Step(3);  // let anything held back arrive
  }

  desktop::InputBridge bridge_;
  Button* under_ = nullptr;
  Button* over_ = nullptr;
  int underClicks_ = 0, overClicks_ = 0, overDowns_ = 0, overUps_ = 0;
};

struct ClickCase {
  const char* name;
  std::vector<std::vector<SDL_Event>> gaps;
};

class ClickOnCoveredButton : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickOnCoveredButton, ReachesTheCoveringButtonOnce) {
  Play(GetParam().gaps);
  EXPECT_EQ(overClicks_, 1);
  EXPECT_EQ(underClicks_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    InputBridge, ClickOnCoveredButton,
    ::testing::Values(
        ClickCase{"PressAndReleaseInLaterFrames",
                  {{Mouse(SDL_MOUSEBUTTONDOWN, 480, 90)}, {}, {Mouse(SDL_MOUSEBUTTONUP, 480, 90)}}},
        // A quick click: both arrive before one frame, which alone would see neither.
        ClickCase{"PressAndReleaseBeforeOneFrame",
                  {{Mouse(SDL_MOUSEBUTTONDOWN, 480, 90), Mouse(SDL_MOUSEBUTTONUP, 480, 90)}}},
        ClickCase{"TouchScreenTap", {{Finger(SDL_FINGERDOWN, 480, 90)}, {Finger(SDL_FINGERUP, 480, 90)}}},
        // SDL also reports a tap as mouse events from its touch mouse; they are not a second click.
        ClickCase{"TapWithTheMouseEventsSdlMakesUp",
                  {{Finger(SDL_FINGERDOWN, 480, 90), Mouse(SDL_MOUSEBUTTONDOWN, 480, 90, SDL_TOUCH_MOUSEID)},
                   {Finger(SDL_FINGERUP, 480, 90), Mouse(SDL_MOUSEBUTTONUP, 480, 90, SDL_TOUCH_MOUSEID)}}},
        ClickCase{"DragWithinTheButton",
                  {{Mouse(SDL_MOUSEBUTTONDOWN, 470, 90)}, {Mouse(SDL_MOUSEMOTION, 474, 92)}, {Mouse(SDL_MOUSEBUTTONUP, 474, 92)}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, PositionsAreFlippedAndScaledToTheScreen) {
  // The same point mirrored into the lower half of the window hits nothing.
  Play({{Mouse(SDL_MOUSEBUTTONDOWN, 480, 270)}, {Mouse(SDL_MOUSEBUTTONUP, 480, 270)}});
  EXPECT_EQ(overClicks_ + underClicks_, 0);
  bridge_.Handle(Mouse(SDL_MOUSEMOTION, 480, 90));
  Step();
  EXPECT_EQ(Input::mousePosition(), (Vector2{240, 135}));
}

TEST_F(InputTest, HeldButtonGetsPointerDownThenUp) {
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 480, 90));
  Step(5);
  bridge_.AfterFrame();
  EXPECT_EQ(overDowns_, 1);
  EXPECT_EQ(overUps_, 0);
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONUP, 480, 90));
  Step();
  EXPECT_EQ(overUps_, 1);
}

TEST_F(InputTest, FocusLossReleasesWhatIsHeld) {
  bridge_.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 480, 90));
  bridge_.Handle(Key(SDL_KEYDOWN, SDLK_h));
  Step();
  bridge_.AfterFrame();
  ASSERT_EQ(overDowns_, 1);
  ASSERT_TRUE(Input::GetKey(KeyCode::H));
  // The window loses focus before the release arrives: nothing may stay held.
  bridge_.ReleaseAll();
  Step();
  EXPECT_EQ(overUps_, 1);
  EXPECT_FALSE(Input::GetKey(KeyCode::H));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::H));
}

// Records what a component sees of one key, frame by frame.
class KeyWatcher : public Component {
 public:
  std::vector<char> seen;  // 'D' went down, 'U' went up, '-' neither
  void Update() override {
    seen.push_back(Input::GetKeyDown(KeyCode::Space) ? 'D' : Input::GetKeyUp(KeyCode::Space) ? 'U' : '-');
  }
};

TEST_F(InputTest, QuickKeyTapIsSeenGoingDownAndThenUp) {
  auto* w = GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
  Step();
  bridge_.AfterFrame();
  w->seen.clear();
  bridge_.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
  bridge_.Handle(Key(SDL_KEYUP, SDLK_SPACE));
  for (int i = 0; i < 3; ++i) {
    Step();
    bridge_.AfterFrame();
  }
  EXPECT_EQ(std::string(w->seen.begin(), w->seen.end()), "DU-");
}

TEST(InputBridgeKeys, MapsTheKeysTheGameReads) {
  struct Row { SDL_Keycode sdl; KeyCode engine; };
  const Row rows[] = {{SDLK_a, KeyCode::A},         {SDLK_z, KeyCode::Z},          {SDLK_0, KeyCode::Alpha0},
                      {SDLK_9, KeyCode::Alpha9},    {SDLK_F1, KeyCode::F1},        {SDLK_F12, KeyCode::F12},
                      {SDLK_UP, KeyCode::UpArrow},  {SDLK_SPACE, KeyCode::Space},  {SDLK_KP_PLUS, KeyCode::Plus},
                      {SDLK_EQUALS, KeyCode::Plus}, {SDLK_MINUS, KeyCode::Minus},  {SDLK_ESCAPE, KeyCode::Escape},
                      {SDLK_CAPSLOCK, KeyCode::None}};
  for (const Row& r : rows) EXPECT_EQ(desktop::MapKey(r.sdl), r.engine) << SDL_GetKeyName(r.sdl);
}

SDL_Event Text(const char* s) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", s);
  return e;
}

TEST_F(InputTest, TypingGoesToTheFocusedFieldOnly) {
  auto* field = MakeImage("Name", GameObject::Find("HUD"), At(-80, 40), {300, 100}, Color::white())
                    ->gameObject()->AddComponent<InputField>();
  std::string submitted;
  field->onSubmit.AddListener([&](std::string s) { submitted = s; });
  // Not focused: text and keys are not typing.
  EXPECT_FALSE(desktop::TypeIntoFocusedField(Text("x")));
  EXPECT_FALSE(desktop::TypeIntoFocusedField(Key(SDL_KEYDOWN, SDLK_w)));
  field->ActivateInputField();
  for (const SDL_Event& e : {Text("Wap"), Text("7x"), Key(SDL_KEYDOWN, SDLK_BACKSPACE)})
    EXPECT_TRUE(desktop::TypeIntoFocusedField(e));
  // A shortcut letter is the field's while it has focus; function keys are not typing.
  EXPECT_TRUE(desktop::TypeIntoFocusedField(Key(SDL_KEYDOWN, SDLK_w)));
  EXPECT_FALSE(desktop::TypeIntoFocusedField(Key(SDL_KEYDOWN, SDLK_F1)));
  EXPECT_EQ(field->text(), "Wap7");
  EXPECT_TRUE(desktop::TypeIntoFocusedField(Key(SDL_KEYDOWN, SDLK_RETURN)));
  EXPECT_EQ(submitted, "Wap7");
  EXPECT_FALSE(field->isFocused());
}

// Records the application callbacks a component gets.
class AppWatcher : public Component {
 public:
  std::string seen;
  void OnApplicationFocus(bool f) override { seen += f ? "F" : "f"; }
  void OnApplicationPause(bool p) override { seen += p ? "P" : "p"; }
};

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST_F(InputTest, WindowEventsReachTheGameAsFocusAndPause) {
  auto* w = GameObject::Create("Watcher")->AddComponent<AppWatcher>();
  desktop::KeyBindings keys;
  int resized = 0;
  desktop::EventRouter router(bridge_, keys, [&] { ++resized; });
  router.Route(Mouse(SDL_MOUSEBUTTONDOWN, 480, 90));
  Step();
  bridge_.AfterFrame();
  ASSERT_EQ(overDowns_, 1);

  router.Route(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(Application::isFocused());
  Step();
  EXPECT_EQ(overUps_, 1) << "the held button is let go when focus goes";
  router.Route(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(router.minimised());
  EXPECT_TRUE(Application::isPaused());
  router.Route(Window(SDL_WINDOWEVENT_RESTORED));
  router.Route(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  router.Route(Window(SDL_WINDOWEVENT_SIZE_CHANGED));
  EXPECT_FALSE(router.minimised());
  EXPECT_FALSE(Application::isPaused());
  EXPECT_TRUE(Application::isFocused());
  EXPECT_EQ(w->seen, "fPpF");
  EXPECT_EQ(resized, 2);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  router.Route(quit);
  EXPECT_TRUE(eng().quitRequested());
}

}  // namespace
