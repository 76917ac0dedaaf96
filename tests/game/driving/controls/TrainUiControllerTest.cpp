/*
 * Drives a train scene through its on-screen buttons and sliders and checks what becomes visible,
 * what sounds, how the locomotive reacts and which colours the lamp materials glow in. Load builds
 * the scene with the given options, and ctrl(), loco() and hud() then read the objects of the
 * scene that is current. Pantograph moves and lamp fades take simulated time, so a test presses,
 * calls RunFor for long enough, and only then checks. Tables that need a fresh start call
 * RestartEngine before each Load, so that one row's leftovers cannot satisfy the next row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DrivingFixture.h"
#include "engine/core/PlayerPrefs.h"
#include "game/driving/controls/HUDAlert.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace driving_test;
using engine::EventSystem;

namespace {
using Controls = DrivingTest;
}  // namespace

// The four start-up flows: what shows, what runs, and how the first pantograph move ends.
TEST_F(Controls, PantographFlows) {
  // The first two flags go into Load, the last two are what must be visible right after it. With a
  // pantograph and the override neither panel shows, because the mission brings its own button; a
  // diesel shows its controls with or without the override.
  struct Case {
    const char* name;
    bool pantographs;
    bool overrideUi;
    bool startUpShown;
    bool controlsShown;
  } cases[] = {
      {"pantograph", true, false, true, false},
      {"pantograph, mission override", true, true, false, false},
      {"diesel", false, false, false, true},
      {"diesel, mission override", false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    Load({.pantographs = c.pantographs, .overrideUi = c.overrideUi});
    ASSERT_TRUE(loco());
    EXPECT_EQ(Visible("Canvas/StartUp"), c.startUpShown);
    EXPECT_EQ(Visible("Canvas/Controls"), c.controlsShown);
    // Before any press the engine is heard exactly when there is no pantograph to raise.
    EXPECT_EQ(engineSound(), !c.pantographs);
    EXPECT_EQ(ctrl()->_pantographUiBtn->interactable, c.pantographs);
    if (!c.pantographs) continue;

    // The first move: from the start-up panel, or (override) from the mission's own button.
    if (c.overrideUi) {
      // The panel is hidden here, so its button must refuse the press; the handler is then called
      // directly, as a mission's button would do.
      EXPECT_FALSE(EventSystem::Press(kStartUpButton));
      ctrl()->PantographStartUpUi();
    } else {
      EXPECT_TRUE(EventSystem::Press(kStartUpButton));
    }
    EXPECT_FALSE(ctrl()->_pantographBtn->interactable);
    // The two waits bracket the end of the move: at 2.1 s the buttons are still locked, at 2.1 +
    // 0.06 = 2.16 s they must be free. A change to the move's length has to be followed here.
    RunFor(2.1);
    EXPECT_FALSE(ctrl()->_pantographBtn->interactable) << "enabled before the move ended";
    EXPECT_FALSE(Visible("Canvas/Controls"));
    RunFor(0.06);
    EXPECT_TRUE(ctrl()->_pantographBtn->interactable);
    EXPECT_TRUE(ctrl()->_pantographUiBtn->interactable);
    EXPECT_TRUE(Visible("Canvas/Controls"));
    EXPECT_FALSE(Visible("Canvas/StartUp"));
    EXPECT_TRUE(engineSound());
    EXPECT_TRUE(loco()->enginesOn);
  }
}

// Each press steps the cycle; the state decides the connect sound and the engine.
TEST_F(Controls, PantographCycleDrivesEngineAndConnectSound) {
  Load();
  // The first press comes from the start-up panel and the later ones from the driving controls,
  // since the first finished move swaps the panels. The fourth row shows the cycle wrapping from
  // lowered back to the rear pantograph.
  struct Step {
    const char* button;
    PantographState state;
    bool connectSound;
    bool engine;
  } steps[] = {
      {kStartUpButton, PantographState::RearPanto, true, true},
      {kControlsButton, PantographState::FrontPanto, true, true},
      {kControlsButton, PantographState::NotConnected, false, false},
      {kControlsButton, PantographState::RearPanto, true, true},
  };
  std::vector<PantographState> events;
  // The subscription is declared after the vector it writes to, so it is destroyed first and the
  // captured reference stays valid for its whole life.
  auto sub = TrainManager::Instance->Locomotive()->OnGetPantographState().Subscribe(
      [&](PantographState s) { events.push_back(s); });
  for (const auto& s : steps) {
    SCOPED_TRACE(ToString(s.state));
    // Silenced before the press, so a connect sound left from the previous step cannot pass for
    // this one's.
    parts()->_pantographConnect->Stop();
    ASSERT_TRUE(EventSystem::Press(s.button));
    // A second press during the move does not land.
    RunFor(1.0);
    EXPECT_FALSE(EventSystem::Press(s.button));
    // Together with the 1.0 s above this makes 2.2 s, just past the end of the move.
    RunFor(1.2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), s.state);
    EXPECT_EQ(connectSound(), s.connectSound);
    EXPECT_EQ(engineSound(), s.engine);
    EXPECT_EQ(loco()->enginesOn, s.engine);
  }
  // Four accepted presses give four events: neither the refused presses nor subscribing itself
  // adds one.
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(Controls, SpawnSetsUpTheKitThrottleAndSpeedReadout) {
  Load({.pantographs = false});
  auto lines = log_->Lines();
  // Counts the lines instead of searching for one, so a set-up that ran twice fails as well as one
  // that never ran.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const engine::LogLine& l) { return l.level == engine::LogLevel::Info && l.text == "Called"; }),
            1)
      << log_->Dump();
  auto* l = loco();
  EXPECT_FLOAT_EQ(l->maxSpeed, 150);
  EXPECT_FLOAT_EQ(l->accelerationRate, 2);
  EXPECT_FLOAT_EQ(l->brakingDecelerationRate, 2);
  EXPECT_TRUE(l->enginesOn);
  EXPECT_EQ(ctrl()->_trainSlider->locomotive(), l);

  // Half of the maximum speed of 150, which is why the acceleration below must be 0.5.
  ctrl()->_accelerationSlider->SetValue(75);
  RunFor(5);
  EXPECT_FLOAT_EQ(l->acceleration, 0.5f);
  EXPECT_GT(l->speed, 5.0f);
  // The expected text comes from the kit's own formatter, so the check follows the current speed
  // without repeating the format.
  EXPECT_EQ(Label("Canvas/Controls/Speed")->text, railroad::SpeedMonitor::Format(l->speed));
}

TEST_F(Controls, SceneWithoutItsLocomotiveKeepsTheControlsDisabled) {
  Load({.locomotive = false});
  EXPECT_FALSE(loco());
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "no locomotive in this scene"));
  EXPECT_FALSE(ctrl()->_pantographBtn->interactable);
  EXPECT_FALSE(ctrl()->_pantographUiBtn->interactable);
  EXPECT_FALSE(Visible("Canvas/StartUp"));
  RunFor(1);  // and nothing reaches into the missing train
}

TEST_F(Controls, SecondControllerDestroysItself) {
  Load();
  // Held in a Ref because the component is gone after the next step: the Ref then tests false,
  // where a raw pointer would dangle.
  engine::Ref<TrainUiController> extra = engine::GameObject::Create("Extra")->AddComponent<TrainUiController>();
  Step();
  EXPECT_EQ(TrainUiController::Instance.get(), ctrl());
  EXPECT_FALSE(extra);
}

TEST_F(Controls, MarkerButtonAlternatesLampsOffAndOn) {
  Load({.pantographs = false});
  auto* c = ctrl();
  // On from the scene start: marker over 1 s, tail over 0.1 s.
  RunFor(0.12);
  // At 0.12 s the tail's 0.1 s fade is over while the marker's 1 s fade has barely begun, which
  // shows that the two run with separate durations.
  EXPECT_TRUE(Near(Emission(tail), c->tailLightOnColor));
  EXPECT_FALSE(Near(Emission(marker), c->markerLightOnColor));
  RunFor(1.0);
  EXPECT_TRUE(Near(Emission(marker), c->markerLightOnColor));
  EXPECT_TRUE(marker->IsKeywordEnabled("_EMISSION"));

  // The lamps are lit by now, so the first press must darken both and the second must light both.
  // Each wait of 1.1 s covers the slower marker fade.
  struct Press {
    engine::Color markerColor, tailColor;
  } presses[] = {{c->markerLightOffColor, c->tailLightOffColor}, {c->markerLightOnColor, c->tailLightOnColor}};
  for (const auto& p : presses) {
    ASSERT_TRUE(EventSystem::Press("Canvas/Controls/MarkerLight"));
    RunFor(1.1);
    EXPECT_TRUE(Near(Emission(marker), p.markerColor));
    EXPECT_TRUE(Near(Emission(tail), p.tailColor));
  }
}

TEST_F(Controls, FlasherSteadyThenFlashingThenSteady) {
  Load({.pantographs = false});
  auto* c = ctrl();
  // ASSERT_TRUE returns from the lambda only, so a refused press fails the test but the checks
  // after it still run.
  auto press = [] { ASSERT_TRUE(EventSystem::Press("Canvas/Controls/Flasher")); };

  press();  // steady off colour
  RunFor(0.5);
  EXPECT_FALSE(StaticAPI::IsEmissionLoopRunning());
  EXPECT_TRUE(Near(Emission(flasher), c->flasherOff));
  EXPECT_TRUE(flasher->IsKeywordEnabled("_EMISSION"));

  press();  // flashing: 0.3 s each way
  EXPECT_TRUE(StaticAPI::IsEmissionLoopRunning());
  // The samples fall on the turning points of the loop: on at 0.3 s, off at 0.6 s, on at 0.9 s.
  // The tolerance of 0.05 absorbs the frame that lands slightly beside a turning point.
  RunFor(0.3);
  EXPECT_TRUE(Near(Emission(flasher), c->flasherOn, 0.05f));
  RunFor(0.3);
  EXPECT_TRUE(Near(Emission(flasher), c->flasherOff, 0.05f));
  RunFor(0.3);
  EXPECT_TRUE(Near(Emission(flasher), c->flasherOn, 0.05f));

  // The loop is interrupted near its on colour, so finding the off colour afterwards shows that
  // stopping also resets the lamp.
  press();  // steady off again
  RunFor(0.5);
  EXPECT_FALSE(StaticAPI::IsEmissionLoopRunning());
  EXPECT_TRUE(Near(Emission(flasher), c->flasherOff));
}

TEST_F(Controls, OneEmissionLoopForTheWholeApp) {
  auto a = engine::Material::Create("A");
  auto b = engine::Material::Create("B");
  StaticAPI::StartEmissionLoop(a, engine::Color::black(), engine::Color::white(), 0.3f);
  // Leaves A halfway through its 0.3 s fade, where even a little further running would change its
  // colour.
  RunFor(0.15);
  StaticAPI::StartEmissionLoop(b, engine::Color::black(), engine::Color::red(), 0.3f);
  engine::Color frozen = Emission(a);
  RunFor(0.3);
  EXPECT_EQ(Emission(a), frozen) << "the loop on A was not ended";
  EXPECT_TRUE(Near(Emission(b), engine::Color::red(), 0.05f));
}

TEST_F(Controls, ShadowsFollowTheSetting) {
  // Only the value 1 gives hard shadows; 2 is treated like 0 and like a missing key, so the
  // setting is not read as "anything but zero".
  struct Case {
    const char* name;
    int value;  // -1: no key
    engine::LightShadows expected;
  } cases[] = {
      {"missing", -1, engine::LightShadows::None},
      {"on", 1, engine::LightShadows::Hard},
      {"off", 0, engine::LightShadows::None},
      {"other", 2, engine::LightShadows::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    // Clears the store explicitly so that the row with -1 really runs without the key.
    engine::PlayerPrefs::DeleteAll();
    if (c.value >= 0) engine::PlayerPrefs::SetInt("Shadow", c.value);
    Load();
    auto* sun = engine::GameObject::Find("Sun")->GetComponent<engine::Light>();
    EXPECT_EQ(sun->shadows, c.expected);
  }
  RestartEngine();
  Load({.sun = false});  // no light: the step is skipped
  EXPECT_TRUE(ctrl()->IsAlive());
}

// The controller, the alert and the HUD are per-scene singletons and statics: the next route
// scene must get working ones, not the destroyed ones of the scene before.
TEST_F(Controls, NextRouteSceneGetsItsOwnControls) {
  Load();
  auto* board = engine::GameObject::Create("Board")->AddComponent<HUDTrainStatus>();
  board->StationName = "Darshan Nagar";
  board->SpeedLimit = "75";
  board->upcomingHUDTrainStatus = board;
  // The single board fills both object arguments, which is enough to give the HUD a target that
  // the next scene must not inherit.
  HUDTrainStatus::OnValueChange.Invoke(board->StationName, board->SpeedLimit, board, board);
  Step();
  ASSERT_TRUE(hud()->hasTarget());
  // Kept only to compare addresses; once the next scene is loaded it must not be dereferenced.
  auto* first = ctrl();

  engine::SceneManager::LoadScene("Route");
  Step();
  EXPECT_NE(ctrl(), first);
  EXPECT_EQ(TrainUiController::Instance.get(), ctrl());
  EXPECT_TRUE(HUDAlert::instance);
  EXPECT_FALSE(hud()->hasTarget());
  EXPECT_EQ(Label("Canvas/HUD/Distance")->text, "");
  EXPECT_TRUE(Visible("Canvas/StartUp"));
  ASSERT_TRUE(EventSystem::Press(kStartUpButton));
  RunFor(2.2);
  EXPECT_TRUE(Visible("Canvas/Controls"));
  EXPECT_TRUE(loco()->enginesOn);
  EXPECT_TRUE(engineSound());
}

// A disabled controller lets go of the locomotive's pantograph event: a move that ends after
// it was disabled changes nothing on the screen.
TEST_F(Controls, DisabledControllerNoLongerFollowsThePantograph) {
  Load();
  ASSERT_TRUE(EventSystem::Press(kStartUpButton));
  // Switched off in the middle of the move. The press has already locked the button, and unlocking
  // it belongs to the work at the move's end, so it stays locked below.
  ctrl()->SetEnabled(false);
  RunFor(2.2);
  EXPECT_FALSE(ctrl()->_pantographBtn->interactable);
  EXPECT_FALSE(Visible("Canvas/Controls"));
  EXPECT_FALSE(engineSound());
}

// One-shot lamp switches are not the app's loop: stopping or starting the loop leaves them
// running to their end, where their completion runs once.
TEST_F(Controls, OneShotLampSwitchRunsToItsEndPastTheLoop) {
  auto lamp = engine::Material::Create("Lamp");
  auto other = engine::Material::Create("Other");
  int completed = 0;
  StaticAPI::TweenEmission(lamp, engine::Color::black(), engine::Color::white(), 0.1f, [&] { ++completed; });
  // No time has passed yet: the start colour and the emission keyword must be set by the call
  // itself, not by the first frame of the fade.
  EXPECT_EQ(Emission(lamp), engine::Color::black());
  EXPECT_TRUE(lamp->IsKeywordEnabled("_EMISSION"));
  StaticAPI::StartEmissionLoop(other, engine::Color::black(), engine::Color::red(), 0.3f);
  StaticAPI::StopEmissionLoop(other, engine::Color::black());
  RunFor(0.15);
  EXPECT_TRUE(Near(Emission(lamp), engine::Color::white()));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Emission(other), engine::Color::black());
  EXPECT_FALSE(StaticAPI::IsEmissionLoopRunning());
}

// The sliders' fills end where their handles stand: half a throttle fills half the track.
TEST_F(Controls, SliderFillsStopAtTheirHandle) {
  Load({.pantographs = false});
  struct Case {
    const char* path;
    bool horizontal;
  } cases[] = {{"Canvas/Controls/Throttle", false}, {"Canvas/Controls/Opacity", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto* go = engine::GameObject::Find(c.path);
    ASSERT_NE(go, nullptr);
    auto* slider = go->GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    // The midpoint is taken between minimum and maximum, so the check also holds for a range that
    // does not start at zero; a range of 0 to 150 gives 75.
    slider->SetValue(slider->minValue() + (slider->maxValue() - slider->minValue()) / 2);
    engine::Rect track = go->GetComponent<engine::RectTransform>()->rect();
    engine::Rect fill = slider->fillRect->rect();
    // A slider fills along its own axis, so the vertical throttle is measured by height and the
    // horizontal one by width.
    float trackLength = c.horizontal ? track.width : track.height;
    float fillLength = c.horizontal ? fill.width : fill.height;
    EXPECT_NEAR(fillLength, trackLength / 2, 1.0f);
  }
}
