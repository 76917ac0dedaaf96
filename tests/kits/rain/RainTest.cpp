/*
 * Checks where the rain stands: it keeps its own position without a camera, moves to the one it is
 * given, and stays put once that camera is destroyed.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "kits/rain/Rain.h"

using namespace engine;

namespace {

class RainTest : public testing_support::EngineTest {};

TEST_F(RainTest, FallsAroundItsCameraAndStaysWhenItHasNone) {
  auto* r = GameObject::Create("Rain")->AddComponent<rain::Rain>();
  r->transform()->SetPosition({5, 5, 5});
  Step();
  EXPECT_FLOAT_EQ(r->transform()->position().x, 5.0f);
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->transform()->SetPosition({100, 2, -40});
  r->SetCamera(cam);
  Step();
  Vector3 p = r->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 100);
  // The rain hangs 6 above the camera: 2 + 6 = 8.
  EXPECT_FLOAT_EQ(p.y, 8);
  EXPECT_FLOAT_EQ(p.z, -40);
  Destroy(cam->gameObject());
  Step(2);
  // The reference must read as empty after the destruction.
  EXPECT_FALSE(r->camera);
  EXPECT_FLOAT_EQ(r->transform()->position().x, 100);
}

}  // namespace
