/*
 * Drives the HUD through events, button presses and simulated time, then reads back label texts,
 * colours and alphas. It covers speed-limit boards, the over-limit warning, the sliding alert, the
 * end-of-train lamp and the dimming of the controls. A passed board reaches the HUD through the
 * static HUDTrainStatus::OnValueChange event, so most board tests invoke that event instead of
 * driving there. The measured target is static too and outlives a scene, so it can be left over
 * from an earlier drive. Tests call Load before touching the HUD; the two lamp tests need no route
 * and only step frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrivingFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/driving/controls/EOGLight.h"
#include "game/driving/controls/HUDAlert.h"

using namespace driving_test;
using engine::Vector3;

namespace {

class Hud : public DrivingTest {
 protected:
  // A speed-limit board at `z` metres along the test track (not in the locomotive's way).
  HUDTrainStatus* Board(const std::string& station, const std::string& limit, float z, bool stop = false) {
    // The board gets no collider, so nothing but Pass can set it off.
    auto* go = engine::GameObject::Create("Board " + limit);
    go->transform()->SetPosition({40, 0, z});
    auto* b = go->AddComponent<HUDTrainStatus>();
    b->StationName = station;
    b->SpeedLimit = limit;
    b->stopCalculatingDistance = stop;
    return b;
  }
  // The locomotive passes `board`.
  static void Pass(HUDTrainStatus* board) {
    // The arguments are the station, the limit, the next board (null at the end of the chain) and
    // the passed board itself.
    HUDTrainStatus::OnValueChange.Invoke(board->StationName, board->SpeedLimit, board->upcomingHUDTrainStatus.get(), board);
  }
  // The label must exist, as the result of the lookup is used unchecked.
  static std::string Text(const char* name) { return Label((std::string("Canvas/HUD/") + name).c_str())->text; }
  std::string Meters(Vector3 target) {
    // Uses the locomotive's position at the moment of the call, so compare right after a step.
    // With the locomotive at {0, 0, 500} and a target at {40, 0, 900} the distance is 401.995,
    // shown as 402.
    auto d = std::lround(Vector3::Distance(loco()->transform()->position(), target));
    return std::to_string(d) + "<size=28> meters</size>";
  }
};

}  // namespace

TEST_F(Hud, BoardsSetStationLimitsAndDistance) {
  Load();
  auto* first = Board("Darshan Nagar", "75", 600);
  auto* second = Board("Darshan Nagar", "60", 900);
  auto* plain = Board("", "45", 1200);
  auto* last = Board("", "30", 1500, true);
  // Each board knows only its successor; the HUD takes the next limit and the next target from
  // this link.
  first->upcomingHUDTrainStatus = second;
  second->upcomingHUDTrainStatus = plain;
  plain->upcomingHUDTrainStatus = last;

  Pass(first);
  Step();
  EXPECT_EQ(Text("NextStation"), "<size=32>Next Station</size> \n <size=36>Darshan Nagar</size>");
  EXPECT_EQ(Text("CurrentLimit"), "75");
  EXPECT_EQ(Text("NextLimit"), "60");
  EXPECT_EQ(hud()->currentSpeedLimit, 75);
  EXPECT_EQ(Text("Distance"), Meters(second->transform()->position()));

  // A board without a station name changes the limits, not the point measured to.
  Pass(second);
  // Passing second moved the target on to plain. Since plain has no station name, the target stays
  // there and does not move on to last.
  Pass(plain);
  Step();
  EXPECT_EQ(Text("CurrentLimit"), "45");
  EXPECT_EQ(Text("NextLimit"), "30");
  EXPECT_EQ(Text("Distance"), Meters(plain->transform()->position()));

  // The last board before the trip end: no distance any more.
  Pass(last);
  Step();
  EXPECT_EQ(Text("CurrentLimit"), "30");
  EXPECT_EQ(Text("Distance"), "");
}

// The colour depends on the size of the speed, not its direction, and must exceed the limit: 60 at
// a limit of 60 is fine, 61 and -61 warn.
TEST_F(Hud, LimitLabelWarnsOnlyAboveTheLimit) {
  Load();
  auto* board = Board("", "60", 600);
  auto* bad = Board("", "sixty", 700);
  auto* limitLabel = Label("Canvas/HUD/CurrentLimit");
  struct Case {
    const char* name;
    HUDTrainStatus* passed;  // null: no board passed yet
    float speed;
    bool warning;
  } cases[] = {
      {"no board yet", nullptr, 80, false},
      {"at the limit", board, 60, false},
      {"one above", board, 61, true},
      {"reversing above", board, -61, true},
      {"standing", board, 0, false},
      {"unreadable limit counts as 0", bad, 1, true},
      {"unreadable limit, standing", bad, 0, false},
  };
  // The rows share one HUD and the passed limit persists, so the row without a board has to come
  // first.
  for (const auto& c : cases) {
    if (c.passed) Pass(c.passed);
    loco()->speed = c.speed;
    // Called directly, with no frame in between that could change the speed just set.
    hud()->CheckSpeedLimit();
    EXPECT_EQ(limitLabel->color, c.warning ? hud()->warningColor : hud()->normalColor) << c.name;
  }
}

TEST_F(Hud, TargetOfAnEarlierSceneIsNotMeasuredTo) {
  HUDUIManager::upcomingSpeedLimitDistance = {0, 0, 520};  // left by a previous drive
  Load();
  // Gives the distance label time to refresh, so an empty text means there is no target and not
  // merely no update yet.
  RunFor(0.5);
  EXPECT_EQ(Text("Distance"), "");
  EXPECT_FALSE(hud()->hasTarget());
  auto* first = Board("Darshan Nagar", "75", 600);
  first->upcomingHUDTrainStatus = Board("Darshan Nagar", "60", 900);
  Pass(first);
  Step();
  EXPECT_EQ(Text("Distance"), Meters({40, 0, 900}));
}

TEST_F(Hud, MissionStartFreezesTheLabels) {
  Load();
  auto* first = Board("Darshan Nagar", "75", 600);
  first->upcomingHUDTrainStatus = Board("Darshan Nagar", "60", 900);
  // Puts the given text into the four labels and stops their updates.
  MissionController::OnDontShowDetails.Invoke("N/A", false);
  Pass(first);
  // Well above the board's 75, so the warning colour is due once details are shown again.
  loco()->speed = 200;
  RunFor(0.5);
  for (const char* name : {"NextStation", "NextLimit", "Distance", "CurrentLimit"}) EXPECT_EQ(Text(name), "N/A") << name;
  EXPECT_FALSE(hud()->showDetails);

  // Behind the frozen labels the board's limit and target were taken: showing details again
  // measures to that target and warns against that limit.
  EXPECT_EQ(hud()->currentSpeedLimit, 75);
  hud()->ShowDetails("", true);
  Step();
  EXPECT_EQ(Text("Distance"), Meters({40, 0, 900}));
  EXPECT_EQ(Label("Canvas/HUD/CurrentLimit")->color, hud()->warningColor);
}

TEST_F(Hud, BoardReactsToTheLocomotiveOnly) {
  Load();
  std::vector<std::string> fired;
  // The handler writes to fired by reference; sub is declared after it and is therefore destroyed
  // first.
  auto sub = HUDTrainStatus::OnValueChange.Subscribe(
      [&](const std::string&, const std::string& limit, HUDTrainStatus*, HUDTrainStatus*) { fired.push_back(limit); });
  auto makeBoard = [](const std::string& limit, Vector3 at) {
    auto* go = engine::GameObject::Create("Board");
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {10, 8, 4};
    go->AddComponent<HUDTrainStatus>()->SpeedLimit = limit;
  };
  // Something solid but untagged standing in a board does nothing.
  auto* crate = engine::GameObject::Create("Crate");
  crate->transform()->SetPosition({200, 0, 200});
  crate->AddComponent<engine::BoxCollider>();
  // This board shares the crate's position, so the two overlap from the start; a reaction would
  // put "20" into fired.
  makeBoard("20", {200, 0, 200});
  // The locomotive drives into a board 40 m ahead.
  makeBoard("40", loco()->transform()->position() + Vector3{0, 0, 40});
  // The start-up gets 2.2 s to finish before the slider asks for power.
  ctrl()->PantographStartUpUi();
  RunFor(2.2);
  ctrl()->_accelerationSlider->SetValue(60);
  RunFor(20);
  // Exactly one entry: the locomotive sets off its board once, although it needs many frames to
  // pass through.
  EXPECT_EQ(fired, std::vector<std::string>{"40"});
}

TEST_F(Hud, AlertSlidesInStaysAndSlidesOut) {
  Load();
  auto* alert = HUDAlert::instance.get();
  ASSERT_TRUE(alert);
  auto* panel = alert->HUDAlertRef.get();
  auto* glow = alert->GlowCanvasGroup.get();
  alert->Show("Speed limit 30", nullptr, HUDAlertColor::YELLOW, 2.0f);
  EXPECT_TRUE(alert->isShowing);
  EXPECT_FLOAT_EQ(glow->alpha, 0.5f);  // the glow loop starts from half
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  // The panel starts one screen height up, at 1080, and has slid to its resting place by 0.52 s.
  EXPECT_FLOAT_EQ(panel->localPosition().y, static_cast<float>(engine::Screen::height()));
  EXPECT_EQ(alert->message->text, "Speed limit 30");
  EXPECT_EQ(alert->Glow1->color, alert->hudAlertColor[2]);
  // A second call must change neither the text nor the running timing, as the check after the
  // slide-in confirms.
  alert->Show("Another", nullptr, HUDAlertColor::RED, 2.0f);  // ignored while showing
  RunFor(0.52);
  EXPECT_NEAR(panel->localPosition().y, -67.412f, 0.01f);
  EXPECT_EQ(alert->message->text, "Speed limit 30");
  // 0.52 + 1.46 = 1.98 s, just short of the 2 s duration.
  RunFor(1.46);  // 2 s in: the glow has reached full and the alert closes
  EXPECT_NEAR(glow->alpha, 1.0f, 0.02f);
  RunFor(0.02);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  // At 2.6 s the slide-out is over: the panel is inactive and a new alert could be shown.
  RunFor(0.6);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_FALSE(alert->isShowing);
  // The loop is stopped and the glow fades out over 2 s.
  RunFor(0.9);
  // 3.5 s after Show the fade that began at 2 s is still under way; at 4.1 s it is done.
  EXPECT_GT(glow->alpha, 0.05f);
  RunFor(0.6);
  EXPECT_NEAR(glow->alpha, 0.0f, 1e-4f);
  // Waits another 2 s, as a glow loop still running would raise the alpha again.
  RunFor(2.0);
  EXPECT_NEAR(glow->alpha, 0.0f, 1e-4f);
}

TEST_F(Hud, EndOfTrainLampBlinksFromOffWithTwiceTheRate) {
  auto mat = engine::Material::Create("EOG");
  mat->EnableKeyword("_EMISSION");
  auto idle = engine::Material::Create("Idle");
  idle->EnableKeyword("_EMISSION");
  auto* lamp = engine::GameObject::Create("Lamp")->AddComponent<EOGLight>();
  lamp->eogMat = mat;
  lamp->requiredEogLight = true;
  lamp->repeatRate = 0.5f;
  // requiredEogLight is left at its default. The lamp has its own material because the keyword
  // belongs to the material, and sharing one would mix up the two lamps.
  auto* off = engine::GameObject::Create("Unlit")->AddComponent<EOGLight>();
  off->eogMat = idle;
  Step();
  EXPECT_FALSE(mat->IsKeywordEnabled("_EMISSION"));  // the first tick switches it off
  std::vector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    RunFor(0.5);
    seen.push_back(mat->IsKeywordEnabled("_EMISSION"));
  }
  // repeatRate is the time between switches, not a full cycle: off at the start, on at 0.5 s, off
  // at 1 s, so one blink takes 1 s.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(idle->IsKeywordEnabled("_EMISSION"));
}

// A period of 0 or less is no period: the lamp takes the first tick, says why it does not
// blink, and is left alone.
TEST_F(Hud, EndOfTrainLampWithoutAPeriodDoesNotBlink) {
  for (float rate : {0.0f, -0.5f}) {
    SCOPED_TRACE(rate);
    auto mat = engine::Material::Create("EOG");
    mat->EnableKeyword("_EMISSION");
    auto* lamp = engine::GameObject::Create("Lamp")->AddComponent<EOGLight>();
    lamp->eogMat = mat;
    lamp->requiredEogLight = true;
    lamp->repeatRate = rate;
    // Cleared in each round, or the warning from the first rate would satisfy the check for the
    // second.
    log_->Clear();
    Step();
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "is not a period")) << "no warning";
    for (int i = 0; i < 3; ++i) {
      RunFor(0.3);
      EXPECT_FALSE(mat->IsKeywordEnabled("_EMISSION"));
    }
  }
}

TEST_F(Hud, DimAndOpacityChangeOnlyAlpha) {
  Load({.pantographs = false});
  auto* flasherImage = engine::GameObject::Find("Canvas/Controls/Flasher")->GetComponent<engine::Image>();
  auto* speed = Label("Canvas/Controls/Speed");
  engine::Color rgb = flasherImage->color;
  struct Case {
    float alpha;
  } dims[] = {{0.5f}, {1.0f}, {0.5f}};
  // Each press toggles between half and full alpha, leaving the controls at 0.5 after the third.
  for (const auto& d : dims) {
    ASSERT_TRUE(engine::EventSystem::Press("Canvas/Controls/HideControls"));
    EXPECT_FLOAT_EQ(flasherImage->color.a, d.alpha);
    EXPECT_FLOAT_EQ(speed->color.a, d.alpha);
    EXPECT_FLOAT_EQ(flasherImage->color.r, rgb.r);
    EXPECT_FLOAT_EQ(flasherImage->color.g, rgb.g);
  }
  auto* opacity = engine::GameObject::Find("Canvas/Controls/Opacity")->GetComponent<engine::Slider>();
  // Still 1 although the controls are dimmed, so the button does not move the slider.
  EXPECT_FLOAT_EQ(opacity->value(), 1.0f);  // set at the scene start
  opacity->SetValue(0.3f);
  // The slider replaces the alpha rather than scaling it: multiplied with the dimmed 0.5 it would
  // be 0.15.
  EXPECT_FLOAT_EQ(flasherImage->color.a, 0.3f);
  EXPECT_FLOAT_EQ(flasherImage->color.b, rgb.b);
}
