// Touch look and pinch zoom of the master camera, driven by fed touches frame by frame.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/driving/camera/TouchCameraController.h"

namespace {

using engine::Input;
using engine::Vector2;

// Fed touches and the screen size are engine-wide state, so input is cleared both before and after
// each test. A test that uses cam or touch calls Load first, because both stay null until the
// scene builder has run.
class TouchTest : public testing_support::EngineTest {
 protected:
  TouchTest() {
    Input::ResetAll();
    engine::Screen::SetResolution(1920, 1080);
  }
  ~TouchTest() override { Input::ResetAll(); }

  // A camera with the controller; `uiPanel` puts a UI image over the left half of the screen.
  void Load(bool uiPanel = false) {
    engine::SceneManager::AddToBuild("Boot", [] {});
    engine::SceneManager::AddToBuild("Cam", [this, uiPanel] {
      auto* go = engine::GameObject::Create("Master Camera");
      cam = go->AddComponent<engine::Camera>();
      touch = go->AddComponent<TouchCameraController>();
      if (uiPanel) {
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        auto* panel = engine::GameObject::CreateWith<engine::RectTransform>("Panel", canvas->transform());
        auto* rt = static_cast<engine::RectTransform*>(panel->transform());
        // Anchors from (0,0) to (0.5,1) with no extra size stretch the panel over x 0 to 960 of
        // the 1920 px screen. Presses at x 300 therefore land on the UI and presses at x 1500 miss
        // it.
        rt->SetAnchors({0, 0}, {0.5f, 1});
        rt->SetSizeDelta({0, 0});
        panel->AddComponent<engine::Image>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
      }
    });
    engine::SceneManager::LoadScene("Cam");
    Step();
  }
  // Each call feeds one touch and runs one frame. To move two fingers within the same frame, feed
  // both through Input and step once instead.
  void Finger(int id, Vector2 at, bool down = true) {
    Input::FeedTouch(id, at, down);
    Step();
  }
  // One finger down at `from`, then moved by `by` in `steps` frames (not lifted).
  void Drag(Vector2 from, Vector2 by, int steps) {
    Finger(0, from);
    // Takes steps + 1 frames, counting the press. From x 300 by 200 in 4 steps the finger visits
    // 350, 400, 450 and 500; the casts keep i / steps from being an integer division.
    for (int i = 1; i <= steps; ++i) Finger(0, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
  }

  engine::Camera* cam = nullptr;
  TouchCameraController* touch = nullptr;
};

TEST(TouchAngles, TakenIntoMinus180To180) {
  // Whole turns are dropped first: 750 gives 30, and -190 gives 170. The half turn itself keeps
  // its sign, so 180 stays 180 and does not become -180.
  struct Case {
    float in, out;
  } cases[] = {{0, 0}, {350, -10}, {190, -170}, {180, 180}, {-190, 170}, {720 + 30, 30}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TouchCameraController::SignedAngle(c.in), c.out) << c.in;
}

TEST_F(TouchTest, DragStartsAtTheThresholdAndTurnsWithinLimits) {
  Load();
  // Without smoothing the transform reaches the target in the same frame, which lets the pitch be
  // read back right after a single step.
  touch->smoothing = 0;
  // 11 px from the press point is still a tap; the next touch, at 12 px, is a drag.
  Drag({1500, 500}, {11, 0}, 1);
  EXPECT_FALSE(touch->isDragging);
  EXPECT_FALSE(touch->hasUserInput);
  EXPECT_EQ(touch->targetRotation, Vector2::zero());
  // Only this frame's own movement turns the camera: 1511 to 1512 is 1 px, hence -0.1 degrees.
  // Counting the whole 12 px since the press would give -1.2 and a visible jump.
  Finger(0, {1512, 500});
  EXPECT_TRUE(touch->isDragging);
  EXPECT_TRUE(touch->hasUserInput);
  // Yaw turns against the finger: -10/100 degrees per pixel of x.
  EXPECT_NEAR(touch->targetRotation.y, -0.1f, 1e-4f);
  // 100 px up in y adds 10 degrees of pitch, so pitch follows y with the opposite sign to yaw's.
  Finger(0, {1512, 600});
  EXPECT_NEAR(touch->targetRotation.x, 10.0f, 1e-3f);
  EXPECT_NEAR(touch->transform()->localEulerAngles().x, 10.0f, 1e-2f);
  // Far past the limits: pitch stops at 45, yaw at -90.
  Finger(0, {3000, 2000});
  // Unlimited, pitch would be 10 + 140 = 150 degrees and yaw about -148.9.
  EXPECT_FLOAT_EQ(touch->targetRotation.x, 45.0f);
  EXPECT_FLOAT_EQ(touch->targetRotation.y, -90.0f);
  Finger(0, {3000, 2000}, false);
  EXPECT_FALSE(touch->isDragging);
}

TEST_F(TouchTest, TouchOverTheUiNeverDrags) {
  Load(true);
  // The finger travels from 300 to 500 and so stays on the panel throughout.
  Drag({300, 500}, {200, 0}, 4);
  EXPECT_FALSE(touch->isDragging);
  EXPECT_FALSE(touch->hasUserInput);
  Finger(0, {500, 500}, false);
  Step();
  // The same 200 px movement off the panel does drag, which shows that the panel and not the
  // distance held back the first one.
  Drag({1500, 500}, {200, 0}, 4);
  EXPECT_TRUE(touch->isDragging);
}

TEST_F(TouchTest, IdleAfterResetUntilTheNextDrag) {
  Load();
  touch->smoothing = 0;
  Drag({1500, 500}, {100, 0}, 2);
  Finger(0, {1600, 500}, false);
  touch->ResetInput();
  touch->transform()->SetLocalEulerAngles({5, 20, 3});
  // Several idle frames, since a controller that still wrote its old rotation would overwrite the
  // angles set above.
  Step(3);
  engine::Vector3 e = touch->transform()->localEulerAngles();
  EXPECT_NEAR(e.y, 20, 1e-3f) << "the camera is left alone";
  // The next drag starts from where the transform stands, keeping its roll.
  Drag({1500, 500}, {-20, 0}, 1);
  EXPECT_NEAR(touch->currentRotation.x, 5, 1e-3f);
  // The 20 px are covered in one frame, so they pass the threshold and count in full: 20 + 20 *
  // 0.1 = 22.
  EXPECT_NEAR(touch->currentRotation.y, 22, 1e-3f);
  EXPECT_NEAR(touch->transform()->localEulerAngles().z, 3, 1e-3f);
}

TEST_F(TouchTest, PinchZoomsWithinLimitsAndSuspendsTheDrag) {
  Load();
  float before = cam->fieldOfView;
  Finger(0, {800, 500});
  // Fed without Finger so that the second touch and the step after it stay separate; from here on
  // both fingers move before each step.
  Input::FeedTouch(1, {1000, 500}, true);
  Step();
  // Fingers apart by 40 px: the view narrows by 4 degrees.
  Input::FeedTouch(0, {780, 500}, true);
  Input::FeedTouch(1, {1020, 500}, true);
  Step();
  // The gap grows from 200 to 240 px, at 0.1 degrees per pixel.
  EXPECT_NEAR(cam->fieldOfView, before - 4.0f, 1e-3f);
  EXPECT_FALSE(touch->canRotate);
  Input::FeedTouch(0, {0, 500}, true);
  Input::FeedTouch(1, {1900, 500}, true);
  Step();
  // The gap jumps from 240 to 1900 px, which asks for 166 degrees less; the view stops at its
  // lower limit.
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30.0f);
  Input::FeedTouch(0, {950, 500}, true);
  Input::FeedTouch(1, {951, 500}, true);
  Step();
  // Closing from 1900 px to 1 px asks for 189.9 degrees more and stops at the upper limit.
  EXPECT_FLOAT_EQ(cam->fieldOfView, 80.0f);
  // One finger lifts (its last frame still counts two touches): the drag look comes back.
  Input::FeedTouch(1, {951, 500}, false);
  Step(2);
  EXPECT_TRUE(touch->canRotate);
}

TEST_F(TouchTest, RotationSwitchedOffStaysOffAfterAPinch) {
  Load();
  Input::FeedTouch(0, {800, 500}, true);
  Input::FeedTouch(1, {1000, 500}, true);
  Step();
  Input::FeedTouch(0, {800, 500}, false);
  Input::FeedTouch(1, {1000, 500}, false);
  Step(2);
  ASSERT_TRUE(touch->canRotate);
  // The end of a pinch gives rotation back once. If the controller did so in every frame without a
  // pinch, the two steps below would undo this call.
  touch->SetRotationEnabled(false);
  Step(2);
  EXPECT_FALSE(touch->canRotate);
}

TEST_F(TouchTest, ResetRotationTurnsAtOnceUnclamped) {
  Load();
  // No step follows: the rotation is applied inside the call, even with the default smoothing.
  // Pitch 300 is stored as -60, while the transform still reads 300.
  touch->ResetRotation({300, 100, 7});
  EXPECT_FLOAT_EQ(touch->currentRotation.x, -60);
  EXPECT_FLOAT_EQ(touch->currentRotation.y, 100);
  EXPECT_TRUE(touch->hasUserInput);
  engine::Vector3 e = touch->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, 300, 1e-2f);
  EXPECT_NEAR(e.y, 100, 1e-2f);
  EXPECT_NEAR(e.z, 7, 1e-2f);
}

TEST_F(TouchTest, MissingCameraIsReported) {
  engine::SceneManager::AddToBuild("Boot", [] {});
  // Builds its own scene because Load always adds a camera; cam and touch stay null here.
  engine::SceneManager::AddToBuild("Cam", [] { engine::GameObject::Create("Bare")->AddComponent<TouchCameraController>(); });
  engine::SceneManager::LoadScene("Cam");
  Step();
  EXPECT_TRUE(log_->Contains("No camera component found on Bare"));
}

}  // namespace
