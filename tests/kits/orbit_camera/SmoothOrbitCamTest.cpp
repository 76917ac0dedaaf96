// The orbit camera circles its target at the set distance and angles, easing after a change.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"

namespace {

using engine::Vector3;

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
  Vector3 p = orbit->transform()->position();
  EXPECT_NEAR(p.x, 100, 1e-3f);
  EXPECT_NEAR(p.z, 20, 1e-3f) << "yaw 0 stands behind the target, looking along +Z";
  Vector3 f = orbit->transform()->forward();
  EXPECT_NEAR(f.z, 1, 1e-3f);
}

TEST_F(OrbitTest, NewTargetIsReachedGradually) {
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
  orbit->smoothing = 0;
  Step();
  EXPECT_NEAR(DistanceToTarget(), orbit->minDistance, 1e-3f);
}

}  // namespace
