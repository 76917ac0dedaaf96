// Driving "Ayodhya" through the window's own input path: SDL key and mouse events through the
// event router, the shortcuts and the input bridge, frame by frame as the window feeds them,
// with and without a script running beside the player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "app/cli/ScriptRunner.h"
#include "app/desktop/EventRouter.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/KeyBindings.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/boot/GameScenes.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace engine;

namespace {

// With window and Screen the same size, a screen point becomes a mouse position without scaling.
constexpr int kWinW = 1280, kWinH = 720;  // the window's first size, one pixel per Screen pixel
constexpr const char* kThrottle = "Canvas/Controls/Throttle";

SDL_Event KeyEvent(bool down, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = k;
  return e;
}

// SDL counts y down from the top of the window and Screen counts it up from the bottom, so y is
// flipped: a screen y of 700 becomes 720 - 700 = 20. Motion and button data share storage in the
// SDL_Event union, so only the part that matches the type is filled.
SDL_Event MouseEvent(Uint32 type, Vector2 screen) {
  SDL_Event e{};
  e.type = type;
  int x = static_cast<int>(screen.x), y = kWinH - static_cast<int>(screen.y);
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Puts the router, bridge and key bindings round the engine as a window would, so tests send SDL
// events and never set input directly.
class WindowThrottle : public testing_support::EngineTest {
 protected:
  WindowThrottle() {
    Screen::SetResolution(kWinW, kWinH);
    bridge_.SetWindowSize(kWinW, kWinH);
  }
  ~WindowThrottle() override {
    // The script is ended first, while the screen still has the size its pointer lines were
    // written for.
    runner_.reset();
    Screen::SetResolution(1920, 1080);
  }

  // The train choice is static, so it is set in full before the scene loads and does not depend on
  // earlier tests. A failed ASSERT here leaves only this helper, not the calling test.
  void LoadAyodhya() {
    game::RegisterGameScenes();
    TrainSelector::locomotiveType = LocomotiveType::Wap7;
    TrainSelector::coachType = kestovarstudio::Trains::Coach::CoachType::LHB;
    TrainSelector::eogType = kestovarstudio::Trains::Coach::EOGType::LHB_EOG;
    TrainSelector::coachLimit = 8;
    ASSERT_FALSE(SceneManager::LoadScene("Ayodhya")->failed);
    ASSERT_TRUE(TrainManager::Instance);
    loco_ = TrainManager::Instance->Locomotive()->CurrentLocomotive();
    ASSERT_TRUE(loco_);
  }
  void StartScript(const std::string& text) {
    std::vector<std::string> errors;
    auto script = app::ParseScript(text, "drive.txt", &errors);
    ASSERT_TRUE(script) << errors.front();
    // Assigning a new runner ends the one before it, so one script at most plays at a time.
    runner_ = std::make_unique<app::ScriptRunner>(std::move(*script));
  }

  // One window frame: the engine steps, then the bridge and shortcuts take what arrived since.
  void Frames(int n, const std::vector<SDL_Event>& before = {}) {
    // The events are routed once, ahead of the first step, and the remaining frames get none.
    // AfterFrame comes after Step in each round, so an input that arrived before a step may show
    // its effect only in a later one.
    for (int i = 0; i < n; ++i) {
      for (const SDL_Event& e : i == 0 ? before : std::vector<SDL_Event>{}) router_.Route(e);
      Step();
      bridge_.AfterFrame();
      keys_.AfterFrame();
    }
  }
  // A frame is 0.02 s. Adding 0.5 rounds to the nearest frame, so a quotient that falls just short
  // of a whole number does not lose one: 0.08 s is 4 frames.
  void Seconds(double s) { Frames(static_cast<int>(s / 0.02 + 0.5)); }
  // Press and release both arrive before the same frame, the shortest tap a window can deliver,
  // and it must still count as one.
  void Tap(SDL_Keycode k) { Frames(1, {KeyEvent(true, k), KeyEvent(false, k)}); }

  // Looks the slider up afresh on each call and gives null while the driving controls are not
  // shown.
  Slider* Throttle() {
    GameObject* go = GameObject::Find(kThrottle);
    return go ? go->GetComponent<Slider>() : nullptr;
  }
  // The throttle slider's screen point at `t` (0 bottom .. 1 top).
  Vector2 ThrottleAt(float t) { return *EventSystem::ScreenPointOf(kThrottle, {0.5f, t}); }

  desktop::InputBridge bridge_;
  desktop::KeyBindings keys_;
  // Members are built in the order they are declared, so the router has to come after the bridge
  // and bindings it is given.
  desktop::EventRouter router_{bridge_, keys_};
  std::unique_ptr<app::ScriptRunner> runner_;
  Ref<railroad::Locomotive> loco_;
};

// The function takes the base fixture because the class with the gesture helpers is declared
// further down and needs these types itself. The table's entries cast down to it.
struct Gesture {
  const char* name;
  std::function<void(WindowThrottle&)> play;
  float slider;  // where the throttle ends
};

struct ThrottleCase {
  Gesture gesture;
  bool scripted;  // a script raises the pantograph and keeps running while the player drives
};

class ThrottleGestures : public WindowThrottle, public ::testing::WithParamInterface<ThrottleCase> {
 public:
  // The tap takes one frame of the gap, so 0.02 s is taken off the wait. With a gap of 0.1 s each
  // round is 1 + 4 frames.
  void TapEvery(SDL_Keycode k, int times, double gapSeconds) {
    for (int i = 0; i < times; ++i) {
      Tap(k);
      Seconds(gapSeconds - 0.02);
    }
  }
  // The key held for `seconds`, SDL repeating it every 0.05 s after half a second.
  void Hold(SDL_Keycode k, double seconds) {
    Frames(1, {KeyEvent(true, k)});
    // For 1.0 s the loop runs from 0.5 to 0.95 and sends ten repeats. With the first press that
    // makes eleven steps of 10, hence the 110 expected for this gesture.
    for (double t = 0.5; t < seconds; t += 0.05) Frames(2, {KeyEvent(true, k, true)});
    Frames(1, {KeyEvent(false, k)});
  }
  void Drag(float from, float to) {
    // The pointer moves to the start before the button goes down, as a real mouse would. The ten
    // moves come one per frame, so the slider sees a drag and not a jump.
    Frames(1, {MouseEvent(SDL_MOUSEMOTION, ThrottleAt(from)), MouseEvent(SDL_MOUSEBUTTONDOWN, ThrottleAt(from))});
    for (int i = 1; i <= 10; ++i) Frames(1, {MouseEvent(SDL_MOUSEMOTION, ThrottleAt(from + (to - from) * i / 10.0f))});
    Frames(1, {MouseEvent(SDL_MOUSEBUTTONUP, ThrottleAt(to))});
  }
};

TEST_P(ThrottleGestures, TrainFollowsTheThrottle) {
  const ThrottleCase& c = GetParam();
  LoadAyodhya();
  Seconds(1);
  // The pantograph has to be raised before the driving controls appear, by the script's press or
  // by the P key. The distant quit keeps the script running through the whole drive.
  if (c.scripted) StartScript("0.5 press Canvas/StartUp/PantographButton\n300 quit\n");
  else Tap(SDLK_p);
  ASSERT_TRUE(RunUntil([&] { return Throttle() != nullptr; }, 5)) << "the driving controls never showed";
  Seconds(0.5);

  c.gesture.play(static_cast<ThrottleGestures&>(*this));
  Slider* throttle = Throttle();
  ASSERT_TRUE(throttle);
  // The tolerance of 2 allows for mouse positions being cut to whole pixels.
  EXPECT_NEAR(throttle->value(), c.gesture.slider, 2.0f);
  // Fifteen seconds give the train time to pick up speed, so the checks cover the way from slider
  // to locomotive and not just the slider.
  Seconds(15);
  EXPECT_FLOAT_EQ(loco_->acceleration, railroad::TrainControlsPanel::ThrottleFor(throttle->value(), *loco_));
  EXPECT_GT(loco_->speed, 20.0f) << "the train stands with the throttle at " << throttle->value();
  EXPECT_FALSE(EventSystem::IsPointerDown(desktop::InputBridge::kMouseFinger)) << "a pointer stayed held";
  if (runner_) {
    EXPECT_TRUE(runner_->failures().empty()) << runner_->failures().front();
  }
}

// Each key tap adds 10: five taps give 50 and fifteen give 150. Twenty would give 200 but stop at
// the top, 150. Dragging to 0.5 of the slider gives 75.
const Gesture kGestures[] = {
    {"FifteenQuickTaps", [](WindowThrottle& w) { static_cast<ThrottleGestures&>(w).TapEvery(SDLK_w, 15, 0.1); }, 150},
    {"FiveSlowTaps", [](WindowThrottle& w) { static_cast<ThrottleGestures&>(w).TapEvery(SDLK_w, 5, 0.3); }, 50},
    {"TwentyTapsPastTheTop", [](WindowThrottle& w) { static_cast<ThrottleGestures&>(w).TapEvery(SDLK_UP, 20, 0.06); }, 150},
    {"HeldKeyRepeats", [](WindowThrottle& w) { static_cast<ThrottleGestures&>(w).Hold(SDLK_w, 1.0); }, 110},
    {"PointerDragToTheTop", [](WindowThrottle& w) { static_cast<ThrottleGestures&>(w).Drag(0.02f, 1.0f); }, 150},
    {"PointerDragHalfway", [](WindowThrottle& w) { static_cast<ThrottleGestures&>(w).Drag(0.02f, 0.5f); }, 75},
};

// Pairs every gesture with and without a script, so six gestures make twelve tests.
std::vector<ThrottleCase> AllCases() {
  std::vector<ThrottleCase> out;
  for (const Gesture& g : kGestures)
    for (bool scripted : {false, true}) out.push_back({g, scripted});
  return out;
}

// Google Test needs unique names without spaces, so the scripted twin gets a suffix, as in
// FiveSlowTapsWithScript.
INSTANTIATE_TEST_SUITE_P(Window, ThrottleGestures, ::testing::ValuesIn(AllCases()), [](const auto& info) {
  return std::string(info.param.gesture.name) + (info.param.scripted ? "WithScript" : "");
});

// A script and the player at the same time, each holding one pointer: the script's pointer
// lines and the window's mouse are different fingers, so neither undoes the other's press.
struct SharedPointerCase {
  const char* name;
  bool scriptHoldsHorn;  // else the mouse holds the horn and the script drags the throttle
};

class SharedPointers : public WindowThrottle, public ::testing::WithParamInterface<SharedPointerCase> {};

// One side holds the horn while the other drags the throttle. The horn is checked at each step of
// the drag, since a brief release would not show at the end.
TEST_P(SharedPointers, ScriptAndMouseHoldTheirOwnPresses) {
  LoadAyodhya();
  Seconds(1);
  Tap(SDLK_p);
  ASSERT_TRUE(RunUntil([&] { return Throttle() != nullptr; }, 5)) << "the driving controls never showed";
  Seconds(0.5);
  GameObject* hornGo = GameObject::Find("Canvas/Controls/HornA");
  ASSERT_TRUE(hornGo);
  auto* horn = hornGo->GetComponent<HornController>();
  ASSERT_TRUE(horn);
  const Vector2 hornAt = *EventSystem::ScreenPointOf("Canvas/Controls/HornA");
  // Writes a point as the "X Y" pair that a pointer line expects.
  auto at = [](Vector2 p) { return Str(p.x, " ", p.y); };

  if (GetParam().scriptHoldsHorn) {
    // The horn is held until 3 s into the script. The drag that follows takes far less, 19 frames
    // or 0.38 s with the first five, so a release seen during it can only come from the mouse.
    StartScript(Str("0 pointer ", at(hornAt), " down\n3 pointer ", at(hornAt), " up\n300 quit\n"));
    Frames(5);
    ASSERT_TRUE(horn->isPressed) << "the script's press did not reach the horn";
    // The player drags the throttle to the top while the script holds the horn.
    Frames(1, {MouseEvent(SDL_MOUSEMOTION, ThrottleAt(0.02f)), MouseEvent(SDL_MOUSEBUTTONDOWN, ThrottleAt(0.02f))});
    for (int i = 1; i <= 10; ++i) {
      Frames(1, {MouseEvent(SDL_MOUSEMOTION, ThrottleAt(0.02f + 0.98f * static_cast<float>(i) / 10.0f))});
      EXPECT_TRUE(horn->isPressed) << "the mouse drag let go of the script's horn at step " << i;
    }
    Frames(1, {MouseEvent(SDL_MOUSEBUTTONUP, ThrottleAt(1.0f))});
    Frames(2);
    EXPECT_TRUE(horn->isPressed) << "the mouse release let go of the script's horn";
  } else {
    // The player holds the horn with the mouse while the script drags the throttle.
    Frames(1, {MouseEvent(SDL_MOUSEMOTION, hornAt), MouseEvent(SDL_MOUSEBUTTONDOWN, hornAt)});
    Frames(2);
    ASSERT_TRUE(horn->isPressed) << "the mouse press did not reach the horn";
    // The script's drag goes down at 0, moves every 0.02 s until 0.2 s and lets go at 0.3 s.
    std::string drag = Str("0 pointer ", at(ThrottleAt(0.02f)), " down\n");
    for (int i = 1; i <= 10; ++i)
      drag += Str(0.02 * i, " pointer ", at(ThrottleAt(0.02f + 0.98f * static_cast<float>(i) / 10.0f)), " move\n");
    drag += Str("0.3 pointer ", at(ThrottleAt(1.0f)), " up\n300 quit\n");
    StartScript(drag);
    // These 25 frames cover 0.5 s, past the script's release at 0.3 s, so the horn must outlast
    // that as well as the moves.
    for (int i = 0; i < 25; ++i) {
      Frames(1);
      EXPECT_TRUE(horn->isPressed) << "the script's drag let go of the mouse's horn at frame " << i;
    }
    Frames(1, {MouseEvent(SDL_MOUSEBUTTONUP, hornAt)});
    Frames(3);
    EXPECT_FALSE(horn->isPressed) << "the mouse release did not reach the horn";
  }
  ASSERT_TRUE(Throttle());
  EXPECT_NEAR(Throttle()->value(), 150.0f, 2.0f) << "the drag did not carry the throttle";
  // In the first case this wait carries the script past its own release at 3 s. In the second the
  // mouse has already let go.
  Seconds(3);
  EXPECT_FALSE(horn->isPressed) << "the horn stayed held after both let go";
  EXPECT_FALSE(EventSystem::IsPointerDown(desktop::InputBridge::kMouseFinger));
  // With the 3 s above, the train again gets 15 s to pass a speed of 20.
  Seconds(12);
  EXPECT_GT(loco_->speed, 20.0f);
  EXPECT_TRUE(runner_->failures().empty()) << runner_->failures().front();
}

INSTANTIATE_TEST_SUITE_P(Window, SharedPointers,
                         ::testing::Values(SharedPointerCase{"ScriptHoldsHornMouseDragsThrottle", true},
                                           SharedPointerCase{"MouseHoldsHornScriptDragsThrottle", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
