// The driving camera rig: the spawn hand-off, the menu's views, orbit stepping and the
// camera system's switching rules.
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/driving/camera/TouchCameraController.h"

namespace camera_test {
namespace {

using engine::Vector3;

// Compares each component with an absolute tolerance and carries on after a mismatch. Failures are
// reported at these lines, so the failing component shows but the calling line does not.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Load has already run the spawn frame, so everything checked here is the result of the hand-off
// alone; the test selects no view itself.
TEST_F(CameraTest, SpawnSelectsTheOrbitViewWithOneMainCamera) {
  Load();
  auto on = OnCameras();
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0]->gameObject(), rig_.orbitCamera);
  EXPECT_EQ(engine::Camera::main(), on[0]);
  EXPECT_EQ(Orbit()->target.get(), LocoTransform());
  EXPECT_FALSE(rig_.dynamicCamera->activeSelf()) << "switched on for the hand-off, off again";
  // The locomotive's controller has the scene's camera, the rear coach and the route's nodes.
  EXPECT_EQ(Controller()->dynamicCamera(), DynamicCamera::DynamicCamera::Current());
  // The default train has eight coaches, so index 7 is the rear one.
  EXPECT_EQ(Controller()->_endCar.get(), CoachAt(7));
  EXPECT_EQ(Controller()->FixedNodes().size(), 3u);
  EXPECT_EQ(DynamicCamera::DynamicCamera::Current()->controller(), Controller());
  // Orbit view: honk zone and listener ride on the locomotive, only the stepping buttons show.
  EXPECT_EQ(Parts()->HonkZone->parent(), LocoTransform());
  // The prefab put the honk zone at {0, 2, 14}; this different offset shows that the orbit view
  // placed it anew.
  ExpectNear(Parts()->HonkZone->localPosition(), {0, 0, 35});
  EXPECT_TRUE(Parts()->HonkZone->gameObject()->activeSelf());
  EXPECT_TRUE(rig_.view->forward->gameObject()->activeSelf());
  // Stepping starts at the locomotive, the front end of the walk, so only the way towards the
  // coaches is open.
  EXPECT_TRUE(rig_.view->forward->interactable);
  EXPECT_FALSE(rig_.view->back->interactable);
  EXPECT_FALSE(rig_.view->switchDynamicNode->gameObject()->activeSelf());
  // Asserted first because the next line dereferences it, and it holds a value only once a view
  // has been chosen.
  ASSERT_TRUE(rig_.view->selectedCameraType);
  EXPECT_EQ(*rig_.view->selectedCameraType, CameraType::ORBIT);
}

// All cases run in one scene, one after another, so each also tests leaving the view before it.
// Orbit comes last to show that the honk zone, listener and stepping buttons return after eight
// views without them.
TEST_F(CameraTest, EachViewSwitchesOnItsCameraAtItsMount) {
  Load();
  struct Case {
    CameraType type;
    const char* camera;  // "orbit", "master", "dynamic"
    const char* mount;   // parent of the master camera, or the orbit target
    // The door views expect coach 4, from 8 / 2, and the rear view coach 7, the last of eight.
    int coach;           // -1: the locomotive's mount
    bool stepping, nextShot, honkZone;
  } cases[] = {
      {CameraType::CABIN, "master", "Cabin", -1, false, false, false},
      {CameraType::DRIVER, "master", "LocoPilotView", -1, false, false, false},
      {CameraType::FRONT, "master", "FrontView", -1, false, false, false},
      {CameraType::SIDE, "master", "SideView", -1, false, false, false},
      {CameraType::DOORVIEW_LEFT, "master", "DoorLeft", 4, false, false, false},
      {CameraType::DOORVIEW_RIGHT, "master", "DoorRight", 4, false, false, false},
      {CameraType::REAR, "master", "RearView", 7, false, false, false},
      {CameraType::DYNAMIC_CAMERA, "dynamic", "", -1, false, true, false},
      {CameraType::ORBIT, "orbit", "", -1, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mount[0] ? c.mount : c.camera);
    rig_.view->SelectCamera(c.type);
    auto on = OnCameras();
    // Exactly one camera may be on after a switch. Stopping here on a wrong count also protects
    // the on[0] below.
    ASSERT_EQ(on.size(), 1u);
    engine::GameObject* want = std::string(c.camera) == "master"    ? rig_.masterCamera
                               : std::string(c.camera) == "dynamic" ? rig_.dynamicCamera
                                                                    : rig_.orbitCamera;
    EXPECT_EQ(on[0]->gameObject(), want);
    if (std::string(c.camera) == "master") {
      // A mount name is only unique within one vehicle, so the owner is picked first and the mount
      // searched beneath it.
      engine::Transform* owner = c.coach < 0 ? LocoTransform() : CoachAt(c.coach);
      EXPECT_EQ(Master()->parent(), owner->Find(c.mount));
    }
    EXPECT_EQ(rig_.view->forward->gameObject()->activeSelf(), c.stepping);
    EXPECT_EQ(rig_.view->back->gameObject()->activeSelf(), c.stepping);
    EXPECT_EQ(rig_.view->switchDynamicNode->gameObject()->activeSelf(), c.nextShot);
    EXPECT_EQ(Parts()->HonkZone->gameObject()->activeSelf(), c.honkZone);
    // Honk zone and listener follow the same flag: both are active in the orbit view and inactive
    // in the other eight.
    EXPECT_EQ(Parts()->Listner->gameObject()->activeSelf(), c.honkZone);
  }
}

// The middle index comes from integer division: 8 / 2 = 4, while 1 / 2 = 0, so a single coach
// serves both the door and the rear view.
TEST_F(CameraTest, DoorViewsUseTheMiddleCoach) {
  for (int coaches : {1, 8}) {
    SCOPED_TRACE(coaches);
    Load({.coaches = coaches});
    rig_.view->SelectCamera(CameraType::DOORVIEW_LEFT);
    EXPECT_EQ(Master()->parent(), CoachAt(coaches / 2)->Find("DoorLeft"));
    rig_.view->SelectCamera(CameraType::REAR);
    EXPECT_EQ(Master()->parent(), CoachAt(coaches - 1)->Find("RearView"));
    // The next pass registers the scenes and spawns a train again, so it starts from a fresh
    // engine.
    RestartEngine();
  }
}

TEST_F(CameraTest, ButtonShowsTheViewNameAndRecoloursTheChoice) {
  Load();
  auto* cabin = ButtonAt("CameraViews/CabinView");
  auto* orbit = ButtonAt("CameraViews/OrbitView");
  ASSERT_TRUE(cabin && orbit);
  // Orbit is already highlighted because the spawn hand-off selected it through the view.
  EXPECT_EQ(orbit->GetComponent<engine::Image>()->color, rig_.view->SelectedColor);
  // Opened first, so that the press below lands on a button that is showing.
  rig_.view->ToggleDropDown();
  ASSERT_TRUE(engine::EventSystem::Press(cabin->transform()->path()));
  EXPECT_EQ(rig_.view->displayCameraName->text, "Cabin");
  EXPECT_EQ(cabin->GetComponent<engine::Image>()->color, rig_.view->SelectedColor);
  EXPECT_EQ(orbit->GetComponent<engine::Image>()->color, rig_.view->defaultColor);
  EXPECT_TRUE(rig_.masterCamera->activeSelf());
  // The menu button closes the list again.
  ASSERT_TRUE(engine::EventSystem::Press(ButtonAt("CameraMenu")->transform()->path()));
  // The menu button toggles the list, so finding it closed now also proves that choosing Cabin had
  // left it open.
  EXPECT_FALSE(rig_.view->cameraDropdown->activeSelf());
}

TEST_F(CameraTest, MasterCameraGlidesIntoItsMount) {
  Load();
  rig_.view->SelectCamera(CameraType::CABIN);
  // Read with no frame in between: selecting the view attaches the camera and puts it at the start
  // offset at once, about 1.41 from the mount. The glide then runs over the following frames.
  ExpectNear(Master()->localPosition(), {0, 1, 1});
  RunFor(0.7);
  Vector3 halfway = Master()->localPosition();
  // Only loose bounds at 0.7 s, so the easing curve may change as long as the camera is neither
  // back at its start nor already home. By 1.5 s in total it must have arrived.
  EXPECT_GT(halfway.magnitude(), 0.01f);
  EXPECT_LT(halfway.magnitude(), 1.0f);
  RunFor(0.8);
  ExpectNear(Master()->localPosition(), Vector3::zero());
  Vector3 e = Master()->localEulerAngles();
  // An angle a hair below zero can be reported as nearly 360, so the comparison is made on signed
  // angles.
  EXPECT_NEAR(TouchCameraController::SignedAngle(e.x), 0, 0.01f);
  EXPECT_NEAR(TouchCameraController::SignedAngle(e.y), 0, 0.01f);
}

TEST_F(CameraTest, SameMountTwiceDoesNothingTheSecondTime) {
  Load();
  rig_.view->SelectCamera(CameraType::CABIN);
  RunFor(0.7);
  Vector3 halfway = Master()->localPosition();
  auto* touch = rig_.masterCamera->GetComponent<TouchCameraController>();
  // Set by hand as a marker: a repeated selection that reset the touch look would clear it, and
  // one that restarted the glide would throw the camera back to {0, 1, 1}.
  touch->hasUserInput = true;
  rig_.view->SelectCamera(CameraType::CABIN);
  ExpectNear(Master()->localPosition(), halfway);
  EXPECT_TRUE(touch->hasUserInput) << "no ResetInput, no restarted glide";
  // Another mount glides again and leaves the touch look idle.
  rig_.view->SelectCamera(CameraType::DRIVER);
  ExpectNear(Master()->localPosition(), {0, 1, 1});
  EXPECT_FALSE(touch->hasUserInput);
}

// Index 0 is the locomotive and index n is coach n - 1, so three coaches give indices 0 to 3 and
// index 3 means CoachAt(2).
TEST_F(CameraTest, OrbitSteppingWalksTheTrainWithinItsEnds) {
  Load({.coaches = 3});
  auto* fwd = rig_.view->forward.get();
  auto* back = rig_.view->back.get();
  // Four steps for three coaches, one more than there is room for. The event is invoked directly
  // instead of through a press, so the index limit is tested without relying on the disabled
  // button.
  for (int i = 1; i <= 4; ++i) fwd->onClick.Invoke();
  EXPECT_EQ(rig_.view->currentIndex, 3);
  EXPECT_EQ(Orbit()->target.get(), CoachAt(2));
  EXPECT_FALSE(fwd->interactable);
  EXPECT_TRUE(back->interactable);
  // Sound follows the view: both transforms are reparented to the vehicle being orbited, not left
  // on the locomotive.
  EXPECT_EQ(Parts()->HonkZone->parent(), CoachAt(2));
  EXPECT_EQ(Parts()->Listner->parent(), CoachAt(2));
  for (int i = 0; i < 4; ++i) back->onClick.Invoke();
  EXPECT_EQ(rig_.view->currentIndex, 0);
  EXPECT_EQ(Orbit()->target.get(), LocoTransform());
  EXPECT_FALSE(back->interactable);
  EXPECT_TRUE(fwd->interactable);
}

// Unlike a mount chosen twice, choosing orbit twice is not ignored. Two steps lead to index 2,
// which is CoachAt(1), and the second choice has to undo them.
TEST_F(CameraTest, ChoosingOrbitAgainAfterSteppingReturnsToTheLocomotive) {
  Load({.coaches = 3});
  rig_.view->forward->onClick.Invoke();
  rig_.view->forward->onClick.Invoke();
  ASSERT_EQ(Orbit()->target.get(), CoachAt(1));
  rig_.view->SelectCamera(CameraType::ORBIT);
  EXPECT_EQ(Orbit()->target.get(), LocoTransform());
  EXPECT_EQ(rig_.view->currentIndex, 0);
  EXPECT_EQ(Parts()->HonkZone->parent(), LocoTransform());
}

// This view changes the selection and the button colours but has no camera to switch to, so the
// master camera from the cab view has to stay on. Switching it off would leave the screen without
// a camera.
TEST_F(CameraTest, PantographViewRecoloursButKeepsTheCamera) {
  Load();
  rig_.view->SelectCamera(CameraType::CABIN);
  rig_.view->SelectCamera(CameraType::PANTOGRAPH);
  EXPECT_EQ(*rig_.view->selectedCameraType, CameraType::PANTOGRAPH);
  EXPECT_EQ(ButtonAt("CameraViews/CabinView")->GetComponent<engine::Image>()->color, rig_.view->defaultColor);
  EXPECT_FALSE(Parts()->HonkZone->gameObject()->activeSelf());
  EXPECT_FALSE(Parts()->Listner->gameObject()->activeSelf());
  ASSERT_EQ(OnCameras().size(), 1u);
  EXPECT_EQ(OnCameras()[0]->gameObject(), rig_.masterCamera);
}

TEST_F(CameraTest, MissingMountKeepsTheCurrentCamera) {
  // A locomotive without cab mounts, and a train without coaches for the door and rear views.
  Load({.coaches = 0, .mounts = false});
  // With no coaches there is no rear coach to hand to the trackside controller.
  EXPECT_EQ(Controller()->_endCar.get(), nullptr);
  // The three views fail for different reasons: the locomotive has no cabin mount, and there is
  // neither a middle nor a rear coach. In each case the old camera may only be switched off once
  // the new mount is known.
  for (CameraType t : {CameraType::CABIN, CameraType::DOORVIEW_LEFT, CameraType::REAR}) {
    rig_.view->SelectCamera(t);
    ASSERT_EQ(OnCameras().size(), 1u);
    EXPECT_EQ(OnCameras()[0]->gameObject(), rig_.orbitCamera);
  }
  // The cinematic view still serves, and the orbit view comes back.
  rig_.view->SelectCamera(CameraType::DYNAMIC_CAMERA);
  EXPECT_EQ(OnCameras()[0]->gameObject(), rig_.dynamicCamera);
  rig_.view->SelectCamera(CameraType::ORBIT);
  ASSERT_EQ(OnCameras().size(), 1u);
  EXPECT_EQ(OnCameras()[0]->gameObject(), rig_.orbitCamera);
}

// Load is not used, as it would add a TrainManager. The accessors for the locomotive and coaches
// cannot be used here, only rig_ and the camera list.
TEST_F(CameraTest, SceneWithoutATrainKeepsItsStartView) {
  TrainSelector::locomotiveType = LocomotiveType::Wdg;  // no model for it in the scene
  engine::SceneManager::AddToBuild("Boot", [] {});
  engine::SceneManager::AddToBuild("Route", [this] {
    game::driving::CameraRigSetup setup;
    // No Camera component is added here, so the one camera counted below has to come from building
    // the rig.
    setup.orbitCamera = engine::GameObject::Create("Main Camera");
    rig_ = game::driving::BuildCameraRig(setup);
  });
  engine::SceneManager::LoadScene("Route");
  Step();
  ASSERT_EQ(OnCameras().size(), 1u);
  EXPECT_EQ(OnCameras()[0]->gameObject(), rig_.orbitCamera);
  EXPECT_EQ(engine::Camera::main(), OnCameras()[0]);
}

TEST_F(CameraTest, SecondManagerDestroysItself) {
  Load();
  CameraManager* first = CameraManager::Instance.get();
  auto* extra = engine::GameObject::Create("Extra")->AddComponent<CameraManager>();
  // The component is already destroyed when AddComponent returns, so the raw pointer must not be
  // dereferenced. The Ref can still be asked and tests false for a destroyed object.
  engine::Ref<CameraManager> extraRef = extra;
  EXPECT_FALSE(extraRef);
  EXPECT_EQ(CameraManager::Instance.get(), first);
  Step();
  // Selecting a view after another frame shows that the duplicate's removal did not take the first
  // manager's registration or its event handling with it.
  rig_.view->SelectCamera(CameraType::CABIN);
  EXPECT_TRUE(rig_.masterCamera->activeSelf());
}

}  // namespace
}  // namespace camera_test
