// The locomotive's motion model, stepped at the fixed 0.02 s physics step.
#include <cmath>
#include <functional>
#include <string>

#include "RailFixture.h"

using namespace engine;
using namespace railroad;
using railtest::RailTest;

namespace {

// StepMotion is called directly with this step, so 10 s of motion is 500 calls and no engine frame
// is involved.
constexpr float kDt = 0.02f;

// One row of the table: setup changes a fresh locomotive, which is then stepped for `seconds` of
// model time. Speeds are in km/h and negative in reverse. Fields that setup leaves alone keep the
// locomotive's defaults.
struct MotionCase {
  std::string name;
  std::function<void(Locomotive&)> setup;
  float seconds;
  float expectedSpeed;
  bool exact;  // the speed must equal the expectation exactly (targets and standstill)
};

class Motion : public RailTest {};

TEST_F(Motion, SpeedAfterFixedStepsFollowsTheModel) {
  // Demand is throttle times maxSpeed, and the numbers put the default accelerationRate at 2 km/h
  // per second: half throttle of 100 demands 50, and 10 s gives 20. In the first eased-back case
  // 60 falls by 2 a second to 50 in 5 s. The inertia rate of 5 would already have reached the
  // demand of 40, so the case tells the two rates apart.
  const MotionCase cases[] = {
      {"accelerates toward the demand at the acceleration rate",
       [](Locomotive& l) { l.maxSpeed = 100; l.enginesOn = true; l.acceleration = 0.5f; }, 10, 20, false},
      {"reaches the demand exactly and holds it",
       [](Locomotive& l) { l.maxSpeed = 100; l.enginesOn = true; l.acceleration = 0.5f; }, 30, 50, true},
      {"engines off: no traction",
       [](Locomotive& l) { l.maxSpeed = 100; l.acceleration = 1; }, 5, 0, true},
      {"coasts at the inertia rate with the engines off",
       [](Locomotive& l) { l.speed = 30; l.inertiaDecelerationRate = 1; }, 10, 20, false},
      {"throttle eased back slows to the lower demand at the acceleration rate",
       [](Locomotive& l) { l.speed = 60; l.maxSpeed = 100; l.enginesOn = true; l.acceleration = 0.4f; l.inertiaDecelerationRate = 5; }, 5, 50, false},
      {"throttle eased back ends exactly at the demand",
       [](Locomotive& l) { l.speed = 60; l.maxSpeed = 100; l.enginesOn = true; l.acceleration = 0.4f; }, 12, 40, true},
      {"brake stops at exactly 0 and stays",
       [](Locomotive& l) { l.speed = 30; l.brake = 1; l.brakingDecelerationRate = 2; l.inertiaDecelerationRate = 0; }, 20, 0, true},
      {"half brake decelerates at half the rate",
       [](Locomotive& l) { l.speed = 30; l.brake = 0.5f; l.brakingDecelerationRate = 2; l.inertiaDecelerationRate = 0; }, 10, 20, false},
      {"emergency brakes stop at exactly 0 against full power",
       [](Locomotive& l) { l.speed = 60; l.enginesOn = true; l.acceleration = 1; l.emergencyBrakes = true; }, 5, 0, true},
      {"emergency brakes hold a standing train",
       [](Locomotive& l) { l.enginesOn = true; l.acceleration = 1; l.emergencyBrakes = true; }, 3, 0, true},
      {"automatic brakes brake fully at zero throttle",
       [](Locomotive& l) { l.speed = 30; l.enginesOn = true; l.automaticBrakes = true; l.inertiaDecelerationRate = 1; l.brakingDecelerationRate = 2; }, 10, 0, true},
      {"reverse power gives a negative speed",
       [](Locomotive& l) { l.maxSpeed = 100; l.enginesOn = true; l.acceleration = -0.2f; }, 20, -20, true},
      {"throttle beyond 1 is clamped to the maximum speed",
       [](Locomotive& l) { l.maxSpeed = 10; l.enginesOn = true; l.acceleration = 3; }, 10, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* loco = MakeLoco();
    c.setup(*loco);
    // Rounded, not truncated: 0.02 has no exact float form, and a quotient just under a whole
    // number would lose a step.
    int steps = static_cast<int>(std::lround(c.seconds / kDt));
    for (int i = 0; i < steps; ++i) loco->StepMotion(kDt);
    // Targets and standstill must be hit without overshoot or residue, so they are compared
    // exactly. A speed still on its way there carries the rounding of hundreds of additions and
    // gets a tolerance.
    if (c.exact) EXPECT_EQ(loco->speed, c.expectedSpeed);
    else EXPECT_NEAR(loco->speed, c.expectedSpeed, 1e-3);
  }
}

// Braking at 2 km/h per second takes 100 down to 80 in the first 10 s. The next 30 s could remove
// 60 more, so ending at exactly 60 shows that the slowing stops at the new cap.
TEST_F(Motion, LoweringMaxSpeedWhileAboveItBrakesDownToIt) {
  auto* loco = MakeLoco();
  loco->maxSpeed = 100;
  loco->enginesOn = true;
  loco->acceleration = 1;
  loco->speed = 100;
  loco->brakingDecelerationRate = 2;
  loco->maxSpeed = 60;
  for (int i = 0; i < 500; ++i) loco->StepMotion(kDt);  // 10 s
  EXPECT_NEAR(loco->speed, 80, 1e-3);
  for (int i = 0; i < 1500; ++i) loco->StepMotion(kDt);  // 30 s more: held at the cap under full power
  EXPECT_EQ(loco->speed, 60);
}

TEST_F(Motion, PhysicsStepsMoveTheTrainAlongItsRoute) {
  auto* route = StraightRoute(1000);
  auto* loco = MakeLoco();
  auto* mgr = MakeManager({route});
  mgr->positionAlongRails = 0.1f;
  // The last argument makes positionAlongRails count instead of the route's own start, so the
  // train begins at 0.1 of 1000 m, which is 100 m.
  mgr->ApplyRoute(loco, 0, true);
  loco->speed = 36;  // 10 m/s
  // With the engines off, inertia would slow the train. At zero the speed holds, and 2 s at 10 m/s
  // adds 20 m to the starting 100.
  loco->inertiaDecelerationRate = 0;
  RunFor(2.0);
  EXPECT_NEAR(loco->splineFollower()->distance, 120, 0.5);
  EXPECT_NEAR(loco->transform()->position().z, 120, 0.5);
}

TEST_F(Motion, TrainStopsAtTheEndOfItsRoute) {
  auto* route = StraightRoute(100);
  auto* loco = MakeLoco();
  auto* mgr = MakeManager({route});
  mgr->positionAlongRails = 0.9f;
  mgr->ApplyRoute(loco, 0, true);
  loco->enginesOn = true;
  loco->acceleration = 1;
  // 100 km/h is about 27.8 m/s, so the 10 m left from the start at 90 m are used up in under half
  // a second. The rest of the run pushes against the end of the track.
  loco->speed = 100;
  RunFor(2.0);
  EXPECT_NEAR(loco->splineFollower()->distance, 100, 1e-3);
  // Still under power, the train stands at the buffer.
  EXPECT_LE(loco->speed, loco->accelerationRate * kDt + 1e-6f);
}

}  // namespace

namespace {

// The train's rear, not the locomotive, must stop at the route start. From 100 m the rear stands
// at 48 m, which 60 km/h covers in about 3 s of the 10.
TEST_F(Motion, ReversingStopsWhenTheLastWagonReachesTheRouteStart) {
  auto* route = StraightRoute(1000);
  auto* loco = MakeLoco();
  loco->AddWagons(MakeWagons(2));  // rear of the train 10 + 21 + 21 = 52 m behind the centre
  auto* mgr = MakeManager({route});
  mgr->positionAlongRails = 0.1f;
  mgr->ApplyRoute(loco, 0, true);
  loco->enginesOn = true;
  loco->acceleration = -1;
  loco->speed = -60;
  RunFor(10);
  EXPECT_NEAR(loco->splineFollower()->distance, 52, 1e-3);
  // With its rear end at 0, the last wagon has its centre half a length up the track: 52 - 42 = 10
  // m.
  EXPECT_NEAR(loco->connectedWagons[1]->transform()->position().z, 10, 1e-2);
}

}  // namespace
