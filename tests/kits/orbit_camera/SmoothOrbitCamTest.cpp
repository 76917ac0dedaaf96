// The orbit camera circles its target at the set distance and angles, easing after a change.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"

namespace {

using engine::Vector3;

// Places a target away from the origin, so a camera that ignored the target's position would fail,
// and clears the offset so that distances are measured to the target itself.
class OrbitTest : public testing_support::EngineTest {
 protected:
  OrbitTest() {
    target = engine::GameObject::Create("Target")->transform();
    target->SetPosition({100, 0, 50});
    orbit = engine::GameObject::Create("Orbit")->AddComponent<orbit_camera::SmoothOrbitCam>();
    orbit->target = target;
    orbit->targetOffset = Vector3::zero();
  }
  float DistanceToTarget() const { return Vector3::Distance(orbit->transform()->position(), target->position()); }
  engine::Transform* target = nullptr;
  orbit_camera::SmoothOrbitCam* orbit = nullptr;
};

TEST_F(OrbitTest, StandsAtItsDistanceLookingAtTheTarget) {
  orbit->yaw = 0;
  orbit->pitch = 0;
  orbit->distance = 30;
  Step();
  // With yaw and pitch 0 the camera differs from the target only along Z: 50 - 30 = 20. One step
  // is enough, so the first placement is not eased.
  Vector3 p = orbit->transform()->position();
  EXPECT_NEAR(p.x, 100, 1e-3f);
  EXPECT_NEAR(p.z, 20, 1e-3f) << "yaw 0 stands behind the target, looking along +Z";
  Vector3 f = orbit->transform()->forward();
  EXPECT_NEAR(f.z, 1, 1e-3f);
}

TEST_F(OrbitTest, NewTargetIsReachedGradually) {
  // Puts the camera in place at the old target first; without this step there would be no earlier
  // position to ease from.
  Step();
  auto* other = engine::GameObject::Create("Other")->transform();
  other->SetPosition({100, 0, 250});
  orbit->target = other;
  Step();
  float d = Vector3::Distance(orbit->transform()->position(), orbit->DesiredPosition());
  EXPECT_GT(d, 1.0f) << "eases instead of jumping";
  RunFor(3);
  EXPECT_LT(Vector3::Distance(orbit->transform()->position(), orbit->DesiredPosition()), 0.05f);
}

TEST_F(OrbitTest, InputStaysWithinLimits) {
  orbit->Orbit(370, 500);
  EXPECT_FLOAT_EQ(orbit->yaw, 160);  // 150 + 370, wrapped
  EXPECT_FLOAT_EQ(orbit->pitch, orbit->maxPitch);
  orbit->Zoom(-1000);
  EXPECT_FLOAT_EQ(orbit->distance, orbit->minDistance);
  // Without smoothing a single step reaches the new distance, so the limit can be measured on the
  // camera itself.
  orbit->smoothing = 0;
  Step();
  EXPECT_NEAR(DistanceToTarget(), orbit->minDistance, 1e-3f);
}

TEST_F(OrbitTest, DragTurnsAndPinchOrWheelZooms) {
  // Input is static state, so it is cleared before the test and again at the end.
  engine::Input::ResetAll();
  // The left half of the screen holds UI.
  orbit->isOverUi = [](engine::Vector2 p) { return p.x < 960; };
  float yaw = orbit->yaw, distance = orbit->distance;
  // The drag starts at x = 400, inside the UI half, so none of its movement may turn the camera.
  for (float x : {400.0f, 450.0f, 500.0f}) {
    engine::Input::FeedTouch(0, {x, 500}, true);
    Step();
  }
  EXPECT_FLOAT_EQ(orbit->yaw, yaw) << "a drag that began on the UI";
  // Lifting the finger ends that drag; the next touch is then judged by its own starting point.
  engine::Input::FeedTouch(0, {500, 500}, false);
  Step(2);
  for (float x : {1400.0f, 1450.0f, 1500.0f}) {
    engine::Input::FeedTouch(0, {x, 500}, true);
    Step();
  }
  // The first touch only sets the start, so 1400 to 1500 counts as 100 pixels.
  EXPECT_FLOAT_EQ(orbit->yaw, yaw + 100 * orbit->degreesPerPixel);
  // A second finger: spreading them comes closer.
  engine::Input::FeedTouch(1, {1700, 500}, true);
  // This step records the starting gap of 1700 - 1500 = 200 pixels. The next gap is 1800 - 1400 =
  // 400, a spread of 200.
  Step();
  engine::Input::FeedTouch(0, {1400, 500}, true);
  engine::Input::FeedTouch(1, {1800, 500}, true);
  Step();
  EXPECT_FLOAT_EQ(orbit->distance, distance - 200 * orbit->metresPerPinchPixel);
  engine::Input::ResetAll();
  engine::Input::AddScroll({0, -2});
  Step();
  // The pinch brought the camera 20 closer; scrolling by -2 moves it back out by 8, or 4 per unit.
  EXPECT_FLOAT_EQ(orbit->distance, distance - 20 + 8);
  engine::Input::ResetAll();
}

}  // namespace
