// Driving shortcuts work the on-screen controls through the event system.
#include <gtest/gtest.h>

#include <algorithm>

#include "DesktopFixture.h"
#include "app/desktop/EventRouter.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/KeyBindings.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"

using namespace engine;
using desktop::KeyBindings;

namespace {

SDL_KeyboardEvent Key(bool down, SDL_Keycode k, bool repeat = false) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.repeat = repeat ? 1 : 0;
  e.keysym.sym = k;
  return e;
}

// A throttle slider on the right, and pantograph and horn buttons on the left.
class KeyBindingsTest : public DesktopTest {
 protected:
  KeyBindingsTest() {
    hud_ = MakeCanvas("Canvas");
    GameObject* controls = Panel("Controls", hud_, {0, 0}, {1920, 1080});
    Image* track = MakeImage("Throttle", controls, {700, 0}, {120, 600}, Color::gray());
    throttle_ = track->gameObject()->AddComponent<Slider>();
    throttle_->direction = Slider::Direction::BottomToTop;
    throttle_->SetMaxValue(150);
    panto_ = MakeButton("PantographButton", controls, {-700, 200});
    horn_ = MakeButton("HornA", controls, {-700, -200});
    panto_->onClick.AddListener([this] { ++pantoClicks_; });
    horn_->onPointerDown.AddListener([this] { ++hornDowns_; });
    horn_->onPointerUp.AddListener([this] { ++hornUps_; });
    Step();
  }
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos) {
    Image* img = MakeImage(name, parent, pos, {200, 110}, Color::white());
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    return b;
  }
  void Tap(SDL_Keycode k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      keys_.Handle(Key(true, k));
      keys_.Handle(Key(false, k));
    }
  }

  KeyBindings keys_;
  GameObject* hud_ = nullptr;
  Slider* throttle_ = nullptr;
  Button* panto_ = nullptr;
  Button* horn_ = nullptr;
  int pantoClicks_ = 0, hornDowns_ = 0, hornUps_ = 0;
};

TEST_F(KeyBindingsTest, ThrottleStepsAndReachesItsEndsExactly) {
  Tap(SDLK_w, 3);
  EXPECT_NEAR(throttle_->value(), 30.0f, 0.5f);
  Tap(SDLK_DOWN);
  EXPECT_NEAR(throttle_->value(), 20.0f, 0.5f);
  Tap(SDLK_x);
  EXPECT_EQ(throttle_->value(), 0.0f);
  Tap(SDLK_s);
  EXPECT_EQ(throttle_->value(), 0.0f);
  // Held: the key's repeats step on.
  keys_.Handle(Key(true, SDLK_UP));
  for (int i = 0; i < 20; ++i) keys_.Handle(Key(true, SDLK_UP, true));
  keys_.Handle(Key(false, SDLK_UP));
  EXPECT_EQ(throttle_->value(), 150.0f);
}

TEST_F(KeyBindingsTest, HornIsHeldWhileItsKeyIs) {
  keys_.Handle(Key(true, SDLK_h));
  keys_.Handle(Key(true, SDLK_h, true));  // repeats are not new presses
  EXPECT_EQ(hornDowns_, 1);
  EXPECT_EQ(hornUps_, 0);
  keys_.Handle(Key(false, SDLK_h));
  EXPECT_EQ(hornUps_, 1);
  // Focus lost while held: the horn is let go.
  keys_.Handle(Key(true, SDLK_h));
  keys_.ReleaseAll();
  EXPECT_EQ(hornUps_, 2);
}

TEST_F(KeyBindingsTest, CoveredOrHiddenControlsDoNotReact) {
  Tap(SDLK_p);
  EXPECT_EQ(pantoClicks_, 1);
  // A popup over the button takes the press, so the shortcut does nothing.
  GameObject* popup = MakeCanvas("Popup", 10);
  MakeImage("Dim", popup, {0, 0}, {1920, 1080}, Color{0, 0, 0, 0.5f});
  EXPECT_FALSE(KeyBindings::Available(KeyBindings::Action::Pantograph));
  EXPECT_FALSE(KeyBindings::Available(KeyBindings::Action::ThrottleUp));
  Tap(SDLK_p);
  Tap(SDLK_w);
  EXPECT_EQ(pantoClicks_, 1);
  EXPECT_EQ(throttle_->value(), 0.0f);
  popup->SetActive(false);
  panto_->interactable = false;
  Tap(SDLK_p);
  EXPECT_EQ(pantoClicks_, 1);
  // Keys whose control the scene lacks say so.
  Tap(SDLK_c);
  EXPECT_TRUE(log_->Contains("no Next camera view control"));
}

// Space is the trackside camera's cut key, which the game reads from Input: it must not also
// sound the horn, and it must get through.
TEST_F(KeyBindingsTest, SpaceIsLeftToTheGame) {
  desktop::InputBridge bridge;
  desktop::EventRouter router(bridge, keys_);
  SDL_Event space{};
  space.type = SDL_KEYDOWN;
  space.key = Key(true, SDLK_SPACE);
  router.Route(space);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  space.type = SDL_KEYUP;
  space.key = Key(false, SDLK_SPACE);
  router.Route(space);
  bridge.AfterFrame();
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_EQ(hornDowns_, 0);
  // And no other key works two actions either.
  for (const KeyBindings::Binding& b : KeyBindings::Bindings()) {
    for (SDL_Keycode k : b.keys) {
      for (const KeyBindings::Binding& other : KeyBindings::Bindings()) {
        if (&other == &b) continue;
        EXPECT_EQ(std::count(other.keys.begin(), other.keys.end(), k), 0) << b.keyText << " also works " << other.label;
      }
    }
  }
  // No trackside camera in this scene: the overlay marks the key as not here.
  EXPECT_FALSE(KeyBindings::Available(KeyBindings::Action::TracksideCut));
}

TEST_F(KeyBindingsTest, OnlyShortcutsAreTakenFromInput) {
  EXPECT_TRUE(keys_.Handle(Key(true, SDLK_F1)));
  EXPECT_TRUE(keys_.helpShown());
  EXPECT_TRUE(keys_.Handle(Key(true, SDLK_w)));
  EXPECT_FALSE(keys_.Handle(Key(true, SDLK_k)));
  EXPECT_FALSE(keys_.Handle(Key(true, SDLK_RETURN)));
}

TEST_F(KeyBindingsTest, CameraKeyOpensTheViewListThenStepsThroughTheViews) {
  GameObject* camera = Panel("Camera", hud_, {0, 0}, {1920, 1080});
  Button* menu = MakeButton("CameraMenu", camera, {-300, 450});
  GameObject* list = Panel("CameraViews", camera, {0, 0}, {1920, 1080});
  std::string pressed;
  for (const char* name : {"OrbitView", "CabinView"})
    MakeButton(name, list, {name[0] == 'O' ? -300.0f : 0.0f, 300})->onClick.AddListener([&pressed, name] { pressed += name[0]; });
  list->SetActive(false);
  menu->onClick.AddListener([list] { list->SetActive(!list->activeSelf()); });
  Tap(SDLK_c, 3);
  EXPECT_TRUE(list->activeSelf());
  EXPECT_EQ(pressed, "OCO");
}

// Q and E step the orbit view in both drives: the career rig's "OrbitBack"/"OrbitForward" and
// the custom-mode camera menu's "Previous"/"Next"; a dialogue's "Next" elsewhere is no step.
TEST_F(KeyBindingsTest, OrbitKeysStepTheViewInBothDrives) {
  struct Case {
    const char* menu;
    const char* back;
    const char* forward;
  };
  for (const Case c : {Case{"CameraRig", "OrbitBack", "OrbitForward"}, Case{"CameraSwitcher", "Previous", "Next"}}) {
    SCOPED_TRACE(c.menu);
    GameObject* menu = Panel(c.menu, hud_, {0, 0}, {1920, 1080});
    std::string pressed;
    MakeButton(c.back, menu, {-340, -400})->onClick.AddListener([&pressed] { pressed += 'B'; });
    MakeButton(c.forward, menu, {340, -400})->onClick.AddListener([&pressed] { pressed += 'F'; });
    EXPECT_TRUE(KeyBindings::Available(KeyBindings::Action::OrbitForward));
    Tap(SDLK_q);
    Tap(SDLK_e, 2);
    EXPECT_EQ(pressed, "BFF");
    Destroy(menu);
    Step();
  }
  GameObject* dialogue = Panel("Dialogue", hud_, {0, 0}, {1920, 1080});
  int nexts = 0;
  MakeButton("Next", dialogue, {0, -400})->onClick.AddListener([&nexts] { ++nexts; });
  EXPECT_FALSE(KeyBindings::Available(KeyBindings::Action::OrbitForward));
  Tap(SDLK_e);
  EXPECT_EQ(nexts, 0);
}

}  // namespace
