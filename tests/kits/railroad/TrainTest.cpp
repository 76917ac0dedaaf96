// Coupling and decoupling, the spline-follower restart, trigger volumes as a train passes,
// and the throttle panel and speed monitor.
#include <string>
#include <vector>

#include "RailFixture.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kits/railroad/SpeedMonitor.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace engine;
using namespace railroad;
using railtest::RailTest;

namespace {

// Every train here starts with the locomotive's centre at 1000 m, right on the joint of the two
// splines, and the wagons behind it at 979, 958, 937 m and so on.
class Train : public RailTest {
 protected:
  // A locomotive with `n` wagons on a 2 km straight route at 0.5.
  Locomotive* TrainOnRoute(int n) {
    route_ = StraightRoute(2000);
    auto* loco = MakeLoco();
    loco->AddWagons(MakeWagons(n));
    loco->RecalculateOffset();
    auto* mgr = MakeManager({route_});
    mgr->positionAlongRails = 0.5f;
    mgr->ApplyRoute(loco, 0, true);
    return loco;
  }
  Route* route_ = nullptr;
};

// The index names the first wagon to go, so it is also the number that stays: index 2 of 5 keeps
// wagons 0 and 1. An index outside the rake must change nothing.
TEST_F(Train, DecouplingLeavesTheWagonAndEverythingBehindIt) {
  struct Case {
    const char* name;
    int index;
    int remaining;
  };
  const Case cases[] = {{"first wagon drops the whole rake", 0, 0},
                        {"middle wagon keeps those ahead", 2, 2},
                        {"last wagon", 4, 4},
                        {"index past the end does nothing", 5, 5},
                        {"negative index does nothing", -1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* loco = TrainOnRoute(5);
    // Copied because decoupling shortens the locomotive's own list, and the wagons left behind
    // still have to be checked and destroyed.
    std::vector<Ref<Wagon>> all = loco->connectedWagons;
    std::vector<float> before;
    for (auto& w : all) before.push_back(w->follower()->distance);
    loco->DecoupleWagon(c.index);
    ASSERT_EQ(loco->connectedWagonCount(), c.remaining);
    // 36 km/h is 10 m/s, so coupled wagons gain 10 m in the second that follows, give or take a
    // step of 0.2 m. Dropped wagons must not move at all and are compared exactly.
    loco->speed = 36;
    loco->inertiaDecelerationRate = 0;
    RunFor(1.0);
    for (size_t i = 0; i < all.size(); ++i) {
      bool coupled = static_cast<int>(i) < c.remaining;
      EXPECT_EQ(all[i]->isCoupled(), coupled) << "wagon " << i;
      if (coupled) EXPECT_NEAR(all[i]->follower()->distance, before[i] + 10, 0.3) << "wagon " << i;
      else EXPECT_EQ(all[i]->follower()->distance, before[i]) << "wagon " << i;
    }
    // Goes through the copy so that the dropped wagons are removed too, before the next case
    // builds its train on the same stretch.
    for (auto& w : all) Destroy(w->gameObject());
    Destroy(loco->gameObject());
    Step();
  }
}

TEST_F(Train, AddWagonsSkipsObjectsThatCannotCouple) {
  auto* loco = MakeLoco();
  auto wagons = MakeWagons(2);
  auto* plain = GameObject::Create("Crate");
  // The crate between the wagons and the repeated first wagon are both skipped with a log message.
  // They must leave no hole in the spacing, so the second wagon still sits at 42.
  loco->AddWagons({wagons[0], plain, wagons[1], wagons[0]});
  EXPECT_EQ(loco->connectedWagonCount(), 2);
  EXPECT_TRUE(log_->Contains("'Crate' has no Wagon"));
  EXPECT_TRUE(log_->Contains("'Wagon0' is already coupled"));
  // Offsets: 10 (loco half) + 1 gap + 10, then +10 +1 +10.
  EXPECT_FLOAT_EQ(loco->connectedWagons[0]->offset, 21);
  EXPECT_FLOAT_EQ(loco->connectedWagons[1]->offset, 42);
}

TEST_F(Train, RecalculateOffsetFollowsChangedLengths) {
  auto* loco = TrainOnRoute(3);
  loco->connectedWagons[0]->length = 30;
  // Offsets come first, since the positions are taken from them. The longer wagon moves its own
  // centre back to 26 m and the next one to 52 m, which puts that one at 948 m.
  loco->RecalculateOffset();
  loco->CalculateWagonPositions();
  EXPECT_FLOAT_EQ(loco->connectedWagons[0]->offset, 10 + 1 + 15);
  EXPECT_FLOAT_EQ(loco->connectedWagons[1]->offset, 26 + 15 + 1 + 10);
  EXPECT_NEAR(loco->connectedWagons[1]->transform()->position().z, 1000 - 52, 0.05);
}

TEST_F(Train, DestroyedWagonDropsOutOfTheRake) {
  auto* loco = TrainOnRoute(3);
  Destroy(loco->connectedWagons[1]->gameObject());
  loco->RecalculateOffset();
  EXPECT_EQ(loco->connectedWagonCount(), 2);
  // Index 1 is now the former third wagon, which has closed up from 63 m to 42 m.
  EXPECT_FLOAT_EQ(loco->connectedWagons[1]->offset, 42);
}

TEST_F(Train, RestartPutsAMovedTrainBackOnTheRails) {
  auto* loco = TrainOnRoute(2);
  auto* f = loco->splineFollower();
  // Writing the distance is not enough to move the train. Restart places the locomotive there and
  // brings the wagons along, the second one to 258 m.
  f->distance = 300;  // moved from outside, as a mission reset does
  f->Restart();
  EXPECT_NEAR(loco->transform()->position().z, 300, 0.05);
  EXPECT_NEAR(loco->connectedWagons[1]->transform()->position().z, 300 - 42, 0.05);
}

// Counts trigger calls on a volume, by the tag of what entered.
class VolumeProbe : public Component {
 public:
  // Enters and exits in the order they happened. Stays come every step and would swamp the list,
  // so they are only counted.
  std::vector<std::string> calls;
  void OnTriggerEnter(Collider* c) override { calls.push_back("enter " + c->gameObject()->tag); }
  void OnTriggerStay(Collider* c) override { stays[c->gameObject()->tag]++; }
  void OnTriggerExit(Collider* c) override { calls.push_back("exit " + c->gameObject()->tag); }
  // Vehicles with the same tag share one counter, so both coaches add to "Coach".
  std::map<std::string, int> stays;
};

// The volume reaches from 1097.5 to 1102.5 m and each vehicle 10 m either way from its centre. The
// locomotive is inside from 87.5 to 112.5 m of travel, the first coach from 108.5 to 133.5 and the
// second from 129.5 to 154.5. That overlap is why each coach enters before the vehicle ahead has
// left.
TEST_F(Train, TriggerVolumeSeesEachVehicleEnterStayAndLeave) {
  auto* loco = TrainOnRoute(2);
  for (auto& w : loco->connectedWagons) {
    w->gameObject()->tag = "Coach";
    w->AddComponent<BoxCollider>()->size = {3, 4, 20};
  }
  loco->AddComponent<BoxCollider>()->size = {3, 4, 20};
  auto* volume = GameObject::Create("Station");
  volume->transform()->SetPosition({0, 0, 1100});
  auto* box = volume->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {10, 10, 5};
  auto* probe = volume->AddComponent<VolumeProbe>();

  loco->inertiaDecelerationRate = 0;
  loco->speed = 36;  // 10 m/s: the whole train passes in about 20 s
  RunFor(25);
  std::vector<std::string> expected = {"enter Loco", "enter Coach", "exit Loco", "enter Coach", "exit Coach", "exit Coach"};
  EXPECT_EQ(probe->calls, expected);
  // The locomotive spans the 5 m volume for 25 m of travel: about 2.5 s of 0.02 s steps.
  EXPECT_NEAR(probe->stays["Loco"], 125, 3);
  // Each coach is inside for about 125 steps, so the two together come to about 250.
  EXPECT_GT(probe->stays["Coach"], 200);
}

TEST_F(Train, StandstillInsideAVolumeReadsExactlyZero) {
  auto* loco = TrainOnRoute(0);
  loco->AddComponent<BoxCollider>()->size = {3, 4, 20};
  auto* volume = GameObject::Create("Stop");
  volume->transform()->SetPosition({0, 0, 1030});
  auto* box = volume->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {10, 10, 10};
  struct Stopper : Component {
    Ref<Locomotive> loco;
    int stoppedSteps = 0;
    void OnTriggerStay(Collider*) override {
      // An exact comparison on purpose: a tiny leftover speed after braking would never count as
      // stopped.
      if (loco->speed == 0.0f) ++stoppedSteps;
    }
  };
  auto* s = volume->AddComponent<Stopper>();
  s->loco = loco;
  loco->speed = 30;
  loco->inertiaDecelerationRate = 0;
  // The train rolls about 8 m and then needs 3 s and 12.5 m to brake, ending near 1021 m with its
  // front inside the volume, which begins at 1025 m. That leaves about 2 s, or 100 steps, at
  // standstill.
  RunFor(1.0);
  loco->brake = 1;
  loco->brakingDecelerationRate = 10;
  RunFor(5.0);
  EXPECT_GT(s->stoppedSteps, 50);
}

// Throttle is the slider's value, kept within its limits, divided by the locomotive's maxSpeed and
// clamped to 1. A value of 300 on a maximum of 100 gives 1, not 3, and a maximum of 0 gives 0
// instead of a division by zero.
TEST_F(Train, ThrottlePanelTurnsSliderValueIntoThrottle) {
  struct Case {
    const char* name;
    float maxSpeed, sliderMax, sliderMin, value, throttle;
  };
  const Case cases[] = {
      {"full travel asks for the maximum", 150, 150, 0, 150, 1},
      {"part travel", 150, 150, 0, 75, 0.5f},
      {"slider maximum lowered to 4 caps the demand", 150, 4, 0, 150, 4.0f / 150},
      {"reverse", 15, 0, -15, -15, -1},
      {"slider beyond the locomotive clamps", 100, 300, 0, 300, 1},
      {"zero maximum speed gives no throttle", 0, 100, 0, 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* loco = MakeLoco();
    loco->maxSpeed = c.maxSpeed;
    auto* slider = GameObject::CreateWith<RectTransform>("Throttle")->AddComponent<Slider>();
    // The limits are set before the value, so 150 on a slider that ends at 4 counts as 4.
    slider->SetMinValue(c.sliderMin);
    slider->SetMaxValue(c.sliderMax);
    auto* panel = GameObject::Create("Panel")->AddComponent<TrainControlsPanel>();
    panel->train = loco->gameObject();
    panel->throttleSlider = slider;
    panel->Initialize();
    slider->SetValue(c.value);
    Step();
    EXPECT_NEAR(loco->acceleration, c.throttle, 1e-6);
  }
}

// The slider's 4 becomes a throttle of 4/150, which the locomotive turns back into a demand of 4
// km/h. At 2 km/h per second that takes 2 s, and the rest of the run shows that it holds.
TEST_F(Train, ThrottlePanelDrivesTheTrainToTheSliderSpeed) {
  auto* loco = MakeLoco();
  loco->maxSpeed = 150;
  loco->enginesOn = true;
  loco->accelerationRate = 2;
  auto* slider = GameObject::CreateWith<RectTransform>("Throttle")->AddComponent<Slider>();
  slider->SetMaxValue(4);
  auto* panel = GameObject::Create("Panel")->AddComponent<TrainControlsPanel>();
  panel->train = loco->gameObject();
  panel->throttleSlider = slider;
  slider->SetValue(4);  // without Initialize: the panel picks the train up by itself
  RunFor(10);
  EXPECT_NEAR(loco->speed, 4, 1e-4);
}

TEST_F(Train, SpeedMonitorWritesTheSpeedEachFrame) {
  auto* loco = MakeLoco();
  auto* monitor = loco->AddComponent<SpeedMonitor>();
  auto* label = GameObject::CreateWith<RectTransform>("Speed")->AddComponent<Text>();
  monitor->speedText = label;
  // The label shows the size of the speed without its sign, rounded to the nearest whole number:
  // cutting off the decimals would give 12.
  loco->speed = -12.6f;
  loco->inertiaDecelerationRate = 0;
  Step();
  EXPECT_EQ(label->text, "13 km/h");
  loco->speed = 0;
  Step();
  EXPECT_EQ(label->text, "0 km/h");
}

}  // namespace
