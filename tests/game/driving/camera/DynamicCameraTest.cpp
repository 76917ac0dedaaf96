// The trackside camera: its set-up, the shot choice and timing of its controller, the
// free-position search against scenery, the node search ahead and the end-car pass.
#include <gtest/gtest.h>

#include <set>

#include "CameraFixture.h"
#include "engine/core/Random.h"
#include "engine/ui/CanvasGroup.h"

namespace camera_test {
namespace {

using DynamicCamera::DynamicCameraController;
using DynamicCamera::DynamicCameraNode;
using engine::Vector3;
using DCam = DynamicCamera::DynamicCamera;

// With no fixed nodes a test gets free shots, plus found ones if it places a trigger node itself.
// A layer of 0 stands for one that has not been set up.
struct TracksideOptions {
  int fixedNodes = 0;
  int nodeLayer = 9, envLayer = 8;
};

// A controller on a stand-in locomotive at the origin facing +Z, its end car 100 m behind,
// and the camera; nothing is started until Init.
class TracksideTest : public testing_support::EngineTest {
 protected:
  static constexpr int kNodeLayer = 9;
  static constexpr int kEnvLayer = 8;

  TracksideTest() { engine::Input::ResetAll(); }
  // Cleared on the way out too, because a test may end with a key still held, as the Space test
  // does.
  ~TracksideTest() override { engine::Input::ResetAll(); }

  void Load(TracksideOptions o = {}) {
    engine::SceneManager::AddToBuild("Boot", [] {});
    engine::SceneManager::AddToBuild("Track", [this, o] {
      auto* camGo = engine::GameObject::Create("Dynamic Camera");
      camGo->AddComponent<engine::Camera>();
      cam = camGo->AddComponent<DCam>();
      // The layers are assigned while the scene is being built, before the frame in which the
      // camera checks them.
      cam->_nodeLayer = o.nodeLayer;
      cam->_environmentLayer = o.envLayer;
      auto* loco = engine::GameObject::Create("Loco");
      controller = loco->AddComponent<DynamicCameraController>();
      endCar = engine::GameObject::Create("EndCar")->transform();
      endCar->SetPosition({0, 0, -100});
      for (int i = 0; i < o.fixedNodes; ++i) {
        auto* go = engine::GameObject::Create("Fixed " + std::to_string(i));
        // At x 30 and height 8 these lie outside the range of free positions, which ends at 25 to
        // the side and 4.5 up, so the two kinds of shot cannot share a place.
        go->transform()->SetPosition({30, 8, 200.0f + 100.0f * static_cast<float>(i)});
        auto* node = go->AddComponent<DynamicCameraNode>();
        node->_fixed = true;
        node->_fov = 45;
        controller->_fixedNodes.emplace_back(node);
      }
    });
    engine::SceneManager::LoadScene("Track");
    Step();
  }
  // Camera and end car go in before Init, because Init already takes the first shot and needs
  // both. Tests that change the controller's settings do so between Load and Start.
  void Start() {
    controller->dynamicCamera(cam);
    controller->endCar(endCar);
    controller->Init();
  }
  engine::Transform* CamT() const { return cam->transform(); }
  // A solid scenery box on the environment layer.
  static engine::GameObject* Scenery(Vector3 centre, Vector3 size) {
    auto* go = engine::GameObject::Create("Scenery");
    go->layer = kEnvLayer;
    go->transform()->SetPosition(centre);
    go->AddComponent<engine::BoxCollider>()->size = size;
    return go;
  }
  enum class Shot { Free, Found, Fixed };
  // The kind of shot is read from the camera's parent: a free shot leaves it without one, while a
  // node shot attaches it to the node. A parent that is not a fixed node counts as found.
  Shot Classify() const {
    engine::Transform* p = CamT()->parent();
    if (!p) return Shot::Free;
    auto* node = p->GetComponent<DynamicCameraNode>();
    return node && node->_fixed ? Shot::Fixed : Shot::Found;
  }

  // Set by the scene builder, so null before Load and outdated after RestartEngine until the next
  // Load.
  DCam* cam = nullptr;
  DynamicCameraController* controller = nullptr;
  engine::Transform* endCar = nullptr;
};

TEST_F(TracksideTest, SetUpReportsMissingLayersAndRefusesADuplicate) {
  Load({.nodeLayer = 0, .envLayer = 0});
  EXPECT_EQ(DCam::Current(), cam);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "Please set a dedicated layer for Camera Node."));
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "Please set a dedicated layer for Environment."));
  // A second camera component is destroyed while being added, so it is only examined through a
  // Ref, and the first must remain current.
  auto* second = engine::GameObject::Create("Second")->AddComponent<DCam>();
  engine::Ref<DCam> ref = second;
  EXPECT_FALSE(ref);
  EXPECT_EQ(DCam::Current(), cam);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "Multiple instance of DynamicCamera.DynamicCamera found."));
  engine::Destroy(cam->gameObject());
  // Current is read after a frame, by when the destruction has been carried out.
  Step();
  EXPECT_EQ(DCam::Current(), nullptr);
}

TEST_F(TracksideTest, ShotMixWithAndWithoutANodeAhead) {
  // Without a node ahead, draws 30..59 fall through to a fixed node: about 30 % free, 70 % fixed.
  Load({.fixedNodes = 3});
  Start();
  std::map<Shot, int> seen;
  // A share of 30 % of 400 draws is 120, with a standard deviation near 9. The limits of 90 and
  // 150 lie over three deviations away, so chance alone seldom breaks them.
  for (int i = 0; i < 400; ++i) {
    controller->SwitchRandomNode();
    ++seen[Classify()];
  }
  EXPECT_EQ(seen[Shot::Found], 0);
  EXPECT_GT(seen[Shot::Free], 90);
  EXPECT_LT(seen[Shot::Free], 150);
  // A trigger node 25 m ahead: about 30 % free, 30 % that node, 40 % fixed.
  auto* spot = engine::GameObject::Create("Spot");
  spot->transform()->SetPosition({12, 4, 25});
  // A value of its own, different from the 45 of the fixed nodes, so the field of view shows which
  // node a shot came from.
  spot->AddComponent<DynamicCameraNode>()->_fov = 52;
  // The node needs this frame to put itself on the node layer, and the controller needs it to find
  // the node ahead.
  Step();
  EXPECT_EQ(spot->layer, kNodeLayer);
  ASSERT_TRUE(controller->_currentNode);
  seen.clear();
  for (int i = 0; i < 400; ++i) {
    controller->SwitchRandomNode();
    if (Classify() == Shot::Found) {
      EXPECT_FLOAT_EQ(cam->camera()->fieldOfView, 52);
    }
    ++seen[Classify()];
  }
  EXPECT_GT(seen[Shot::Found], 90);
  EXPECT_LT(seen[Shot::Found], 150);
  // 40 % of 400 is 160. Free shots keep their share; the found ones take theirs from what fell
  // through to fixed nodes before.
  EXPECT_GT(seen[Shot::Fixed], 130);
  EXPECT_LT(seen[Shot::Fixed], 200);
}

TEST_F(TracksideTest, FixedNodeNeverRepeatsAndTakesItsTime) {
  Load({.fixedNodes = 3});
  Start();
  engine::Transform* last = nullptr;
  int fixedShots = 0;
  for (int i = 0; i < 300; ++i) {
    controller->SwitchRandomNode();
    if (Classify() != Shot::Fixed) continue;
    ++fixedShots;
    // The last node is remembered across free shots in between, so fixed A, free, fixed A would
    // also count as a repeat.
    EXPECT_NE(CamT()->parent(), last) << "shot " << i;
    last = CamT()->parent();
    // A fixed shot ends by its timer, between 6 and 12 s, and does not wait for the end car as a
    // free one does.
    EXPECT_FALSE(controller->_shouldWaitForEndCar);
    EXPECT_GE(controller->_currentCameraTime, 6.0f);
    EXPECT_LE(controller->_currentCameraTime, 12.0f);
    EXPECT_FLOAT_EQ(cam->camera()->fieldOfView, 45);
    EXPECT_EQ(CamT()->position(), last->position());
  }
  // Keeps the loop from passing emptily: with about 70 % fixed shots, some 210 of 300 are
  // expected.
  EXPECT_GT(fixedShots, 100);
}

// With one node there is no other to change to, so a search that redraws until the node differs
// would loop forever. With none, each draw has to end in a free shot.
TEST_F(TracksideTest, FewerThanTwoFixedNodesNeverHang) {
  for (int nodes : {0, 1}) {
    SCOPED_TRACE(nodes);
    Load({.fixedNodes = nodes});
    Start();
    std::set<Shot> seen;
    for (int i = 0; i < 100; ++i) {
      controller->SwitchRandomNode();
      seen.insert(Classify());
    }
    EXPECT_EQ(seen.count(Shot::Fixed), nodes == 1 ? 1u : 0u);
    EXPECT_EQ(seen.count(Shot::Free), 1u);
    RestartEngine();
  }
}

TEST_F(TracksideTest, FreeShotStandsBesideTheTrackLookingAtTheTrain) {
  Load();
  Start();
  for (int i = 0; i < 50; ++i) {
    controller->SwitchRandomNode();
    // Without nodes of either kind, draws meant for a node fall back to a free position too.
    ASSERT_EQ(Classify(), Shot::Free);
    Vector3 p = CamT()->position();
    // The absolute value allows both sides of the track; the lower limit keeps the camera 15 m
    // clear of the line.
    EXPECT_GE(std::abs(p.x), 15.0f - 1e-3f);
    EXPECT_LE(std::abs(p.x), 25.0f + 1e-3f);
    EXPECT_GE(p.y, 1.5f - 1e-3f);
    EXPECT_LE(p.y, 4.5f + 1e-3f);
    EXPECT_GE(p.z, -20.0f - 1e-3f);
    EXPECT_LE(p.z, 180.0f + 1e-3f);
    float fov = cam->camera()->fieldOfView;
    EXPECT_GE(fov, 30);
    EXPECT_LE(fov, 39);
    EXPECT_TRUE(cam->lookAtTarget());
    Vector3 toTrain = (Vector3::zero() - p).normalized();
    // The locomotive stands at the origin. A dot product above 0.999 means the view is less than
    // about 2.6 degrees off it.
    EXPECT_GT(Vector3::Dot(CamT()->forward(), toTrain), 0.999f);
  }
}

TEST_F(TracksideTest, InvertedFovRangeIsRaisedBeforeTheFirstShot) {
  Load();
  controller->_minFOVValue = 50;
  controller->_maxFOVValue = 40;
  Start();
  // The lower limit stays at 50 and the upper one is raised from 40 to 100. This has to happen
  // before the first draw, which then falls between 50 and 100.
  EXPECT_EQ(controller->_maxFOVValue, 100);
  EXPECT_GE(cam->camera()->fieldOfView, 50);
  EXPECT_LT(cam->camera()->fieldOfView, 100);
}

TEST_F(TracksideTest, FreeShotHoldsUntilTheEndCarHasPassed) {
  Load();
  Start();
  Vector3 shot = CamT()->position();
  ASSERT_TRUE(controller->_shouldWaitForEndCar);
  // The train stands: the shot is kept however long.
  RunFor(30);
  // 30 s is far beyond the 12 s limit of a timed shot, so only the wait for the end car can be
  // holding it.
  EXPECT_EQ(CamT()->position(), shot);
  EXPECT_FALSE(controller->_isEndCarPassedCamera);
  // The end car goes past the camera: 1 to 2 s later comes the next shot.
  endCar->SetPosition({0, 0, shot.z + 5});
  // Shorter than the minimum delay of 1 s, so the pass is noticed but the cut has not come. The
  // further 1.2 s below reach 2.1 s, just past the maximum of 2 s.
  RunFor(0.9);
  EXPECT_TRUE(controller->_isEndCarPassedCamera);
  EXPECT_EQ(CamT()->position(), shot);
  ASSERT_TRUE(RunUntil([&] { return CamT()->position() != shot; }, 1.2));
}

// The end car is at z -100 facing +Z. A camera level with it or above it has not been passed yet;
// at z -101, one metre behind, it has.
TEST_F(TracksideTest, EndCarPassesOnlyOnceTheCameraIsBehindIt) {
  Load();
  Start();
  // Set by hand so the check runs whatever the last shot chose. One frame per case is too short
  // for the 1 to 2 s delay, so no new shot moves the camera.
  controller->_shouldWaitForEndCar = true;
  struct Case {
    const char* name;
    Vector3 camera;
    bool passed;
  } cases[] = {
      {"ahead", {20, 3, 10}, false},
      {"level beside", {20, 3, -100}, false},
      {"straight above", {0, 30, -100}, false},
      {"behind", {20, 3, -101}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->_isEndCarPassedCamera = false;
    CamT()->SetParent(nullptr);
    CamT()->SetPosition(c.camera);
    Step();
    EXPECT_EQ(controller->_isEndCarPassedCamera, c.passed);
  }
}

TEST_F(TracksideTest, InactiveCameraDefersTheCutButSpaceCutsAtOnce) {
  Load({.fixedNodes = 2});
  Start();
  // Makes the current shot a timed one with 0.1 s left, whichever kind Start happened to choose.
  controller->_shouldWaitForEndCar = false;
  controller->_currentCameraTime = 0.1f;
  cam->gameObject()->SetActive(false);
  Vector3 shot = CamT()->position();
  RunFor(1);
  // The timer goes on below zero while the camera is off, but the cut waits. The first frame with
  // the camera back on makes it.
  EXPECT_LT(controller->_currentCameraTime, 0);
  EXPECT_EQ(CamT()->position(), shot);
  cam->gameObject()->SetActive(true);
  Step();
  EXPECT_NE(controller->_currentCameraTime, 0);
  EXPECT_GT(controller->_currentCameraTime, 0) << "a new shot with a fresh time";
  // Space cuts whatever the timer says.
  controller->_currentCameraTime = 100;
  controller->_shouldWaitForEndCar = false;
  engine::Input::SetKey(engine::KeyCode::Space, true);
  Step();
  // A new timed shot lasts 12 s at most, while an uncut one would still stand just under 100.
  EXPECT_LT(controller->_currentCameraTime, 13);
}

TEST_F(TracksideTest, SceneryBlocksFreePositions) {
  Load();
  // Solid ground to the right of the line swallows every point on that side.
  Scenery({40, 0, 80}, {50, 40, 400});
  Start();
  // The box spans x 15 to 65, y -20 to 20 and z -120 to 280, which covers the whole right-hand
  // range of free positions. Only the left side remains.
  for (int i = 0; i < 40; ++i) {
    controller->SwitchRandomNode();
    EXPECT_LT(CamT()->position().x, 0) << "shot " << i;
  }
  // About half of the draws fall on the open side, so 100 refusals in a row are practically
  // impossible here.
  EXPECT_FALSE(log_->Contains("Exiting timeout"));
  // Scenery on both sides: after 100 refusals the next point is taken as it is.
  Scenery({-40, 0, 80}, {50, 40, 400});
  // The mirrored box closes the left side as well. The limit on attempts is what lets this call
  // return at all.
  controller->SwitchRandomNode();
  EXPECT_TRUE(log_->Contains("Exiting timeout"));
  EXPECT_EQ(Classify(), Shot::Free);
}

TEST_F(TracksideTest, CameraTurnsToTheTrainOnlyInTheFrameMode) {
  Load();
  Start();
  // Unrotated, the camera looks along +Z, and from z 50 that is directly away from the locomotive
  // at the origin. One frame has to turn it right round.
  CamT()->SetRotation(engine::Quaternion::identity());
  CamT()->SetPosition({20, 3, 50});
  Step();
  Vector3 toTrain = (Vector3::zero() - CamT()->position()).normalized();
  EXPECT_GT(Vector3::Dot(CamT()->forward(), toTrain), 0.999f);
  cam->_updateMode = DCam::UpdateMode::FixedUpdate;
  CamT()->SetRotation(engine::Quaternion::identity());
  Step(3);
  // In this mode ordinary frames leave the rotation alone, so the identity set above has to
  // survive all three.
  EXPECT_EQ(CamT()->rotation(), engine::Quaternion::identity());
}

TEST_F(TracksideTest, NoCameraNoShot) {
  Load({.fixedNodes = 2});
  controller->endCar(endCar);
  // Called before Init and without a camera: both calls have to return without a shot, leaving the
  // camera at the origin where it was created.
  controller->SwitchRandomNode();
  controller->Init();
  Step(5);
  EXPECT_EQ(CamT()->position(), Vector3::zero());
}

TEST_F(TracksideTest, VisibilityIsStrictlyInsideTheView) {
  Load();
  // Start is not called in this test, so the controller has no camera to move and the pose set
  // here holds for every case.
  CamT()->SetPosition(Vector3::zero());
  CamT()->SetRotation(engine::Quaternion::identity());
  // 60 degrees high on a 16:9 screen: 5.8 m up and 10.3 m across at 10 m.
  auto* t = engine::GameObject::Create("Probe")->transform();
  struct Case {
    Vector3 at;
    bool visible;
  } cases[] = {{{0, 0, 10}, true}, {{0, 0, -10}, false}, {{0, 30, 10}, false}, {{8, 0, 10}, true}, {{12, 0, 10}, false}};
  // The point at z -10 lies on the view axis but behind the camera, so the depth has to be tested
  // besides the position on screen. At 10 m, 8 across is inside the limit of 10.3 and 12 is
  // outside.
  for (const Case& c : cases) {
    t->SetPosition(c.at);
    EXPECT_EQ(cam->IsVisible(t), c.visible) << c.at;
  }
}

// The rig's cinematic view, end to end in a scene with a train.
TEST_F(CameraTest, CinematicViewCutsOnTheHudButton) {
  Load();
  rig_.view->SelectCamera(CameraType::DYNAMIC_CAMERA);
  ASSERT_TRUE(rig_.dynamicCamera->activeSelf());
  auto* next = rig_.view->switchDynamicNode.get();
  ASSERT_TRUE(next->gameObject()->activeSelf());
  std::set<engine::Transform*> parents;
  std::set<float> xs;
  for (int i = 0; i < 20; ++i) {
    next->onClick.Invoke();
    parents.insert(rig_.dynamicCamera->transform()->parent());
    xs.insert(rig_.dynamicCamera->transform()->position().x);
  }
  // The rig's fixed nodes all stand at x 20 and so add one value at most. More than three
  // different values therefore need several free shots.
  EXPECT_GT(xs.size(), 3u) << "each press is a new shot";
  EXPECT_TRUE(parents.count(nullptr)) << "free shots";
  ASSERT_EQ(OnCameras().size(), 1u);
  EXPECT_EQ(OnCameras()[0]->gameObject(), rig_.dynamicCamera);
}

TEST_F(CameraTest, CameraChangeFadesThroughBlackWhileTheCameraIsOn) {
  Load();
  auto* dynamic = rig_.dynamicCamera->GetComponent<DCam>();
  // The black overlay is supplied by the rig along with its canvas; without it there would be
  // nothing to fade.
  ASSERT_TRUE(dynamic->blackBg);
  engine::CanvasGroup* black = dynamic->blackBg.get();
  // Off: nobody listens.
  DynamicCameraController::OnDynamicCameraChange().Invoke();
  RunFor(0.5);
  // The event is static and can be raised while the camera is off. A fade started then would leave
  // black over another view.
  EXPECT_FLOAT_EQ(black->alpha, 0);
  rig_.view->SelectCamera(CameraType::DYNAMIC_CAMERA);
  DynamicCameraController::OnDynamicCameraChange().Invoke();
  // Opaque after 1.5 s, clear again 0.9 s later.
  EXPECT_TRUE(RunUntil([&] { return black->alpha >= 0.999f; }, 1.52));
  // Both time limits allow a few hundredths of a second over the nominal 1.5 s and 0.9 s, since
  // the alpha is only looked at once a frame.
  EXPECT_TRUE(RunUntil([&] { return black->alpha <= 0.001f; }, 0.94));
}

}  // namespace
}  // namespace camera_test
