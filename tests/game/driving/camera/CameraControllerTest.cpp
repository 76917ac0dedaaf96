// The custom-mode camera menu (CameraController) and the orbit stepping along the train
// (CameraSwithc), over a small hand-built scene: a custom-mode locomotive with its honk zone,
// listener point and trackside controller, a few wagons, the orbit, master and trackside
// cameras, and a menu with a button per entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/CameraSwithc.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/camera/TouchCameraController.h"
#include "game/driving/custommode/customModeModules.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

namespace {

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;

// Compares each axis separately, so the tolerance applies per component and not to the distance.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Alpha counts too: colours that differ only in transparency are not the same.
bool SameColour(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
         std::abs(a.a - b.a) < 1e-5f;
}

// Entry indices of the fixture's menu.
enum Entry { kOrbit = 0, kCabin = 1, kFront = 2, kDoor = 3, kCinematic = 4 };

// The door mount sits on the first wagon, so with no wagons there is none, whatever doorMount
// says.
struct SceneOptions {
  int wagons = 3;
  bool doorMount = true;     // a light engine has no coach mount for the door view
  bool trackside = true;     // the locomotive carries a trackside camera controller
  bool secondController = false;
};

class CameraControllerTest : public testing_support::EngineTest {
 protected:
  CameraControllerTest() { Screen::SetResolution(1920, 1080); }

  // Build runs as the scene's builder, and the step after it gives the new components their first
  // frame. The tests therefore begin with both camera components already set up.
  void Load(SceneOptions o = {}) {
    SceneManager::AddToBuild("Boot", [] {});
    SceneManager::AddToBuild("Route", [this, o] { Build(o); });
    SceneManager::LoadScene("Route");
    Step();
  }

  // Fills the static customModeModules fields first, then creates the cameras, the menu and the
  // components that use them. All of it happens inside the scene builder, so the references are
  // complete before the first frame.
  void Build(const SceneOptions& o) {
    GameObject* locoGo = GameObject::Create("Loco");
    auto* loco = locoGo->AddComponent<railroad::Locomotive>();
    honk = GameObject::Create("HonkZone", locoGo->transform())->transform();
    // Differs from the (0, 0, 35) that the switcher gives the zone, so the tests can tell whether
    // it was moved.
    honk->SetLocalPosition({0, 2, 14});
    listener = GameObject::Create("Listner", locoGo->transform())->transform();
    if (o.trackside) trackside = locoGo->AddComponent<::DynamicCamera::DynamicCameraController>();
    cabMount = GameObject::Create("Cabin", locoGo->transform())->transform();
    cabMount->SetLocalPosition({0, 2.7f, 8});
    // The mount is turned on purpose: a camera that ends at zero local rotation has really taken
    // the mount's direction and not just the world's.
    cabMount->SetLocalEulerAngles({10, 30, 0});
    frontMount = GameObject::Create("FrontView", locoGo->transform())->transform();
    frontMount->SetLocalPosition({0, 3, 24});
    customModeModules::locomotive = loco;
    customModeModules::AITrafficHornController = honk;
    customModeModules::orbitCamAudioListner = listener;
    // The list is static and outlives a scene, so wagons from an earlier test must go before new
    // ones are added.
    customModeModules::wagons.clear();
    for (int i = 0; i < o.wagons; ++i) {
      GameObject* w = GameObject::Create("Wagon " + std::to_string(i));
      customModeModules::wagons.emplace_back(w->AddComponent<railroad::Wagon>());
      // Only the first wagon carries the door mount. Otherwise the field stays null and the Door
      // entry gets no place for its camera.
      if (i == 0 && o.doorMount) doorMount = GameObject::Create("doorview", w->transform())->transform();
    }

    orbitCam = GameObject::Create("Orbit Camera");
    orbitCam->AddComponent<Camera>();
    orbit = orbitCam->AddComponent<orbit_camera::SmoothOrbitCam>();
    master = GameObject::Create("Master Camera");
    master->AddComponent<Camera>();
    touch = master->AddComponent<TouchCameraController>();
    // The master and the cinematic camera start switched off, which leaves the orbit camera as the
    // view every test starts from.
    master->SetActive(false);
    dynamicCam = GameObject::Create("Dynamic Camera");
    dynamicCam->AddComponent<Camera>();
    dynamicCam->AddComponent<::DynamicCamera::DynamicCamera>();
    dynamicCam->SetActive(false);

    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    auto button = [canvas](const std::string& name) {
      return ui::MakeButton(name, canvas, {.size = {100, 50}}, {.caption = name});
    };

    GameObject* go = GameObject::Create("CameraSwitcher");
    // The menu and the stepping component share one object, as well as the two buttons assigned
    // further down.
    controller = go->AddComponent<CameraController>();
    switcher = go->AddComponent<CameraSwithc>();
    // Adds one menu entry together with its own button. SwitchCamera takes a list index, so the
    // calls below must keep the order of the Entry values.
    auto entry = [&](GameObject* cam, const char* name, bool masterCam, bool canChangePos, bool canTouch,
                     Transform* mount, CameraType type) {
      Cameras c;
      c.camera = cam;
      c.cameraChange = button(name);
      c.cameraName = name;
      c.masterCamer = masterCam;
      c.canChangePos = canChangePos;
      c.canTouch = canTouch;
      c.cameraPosition = mount;
      c.cameraType = type;
      controller->cameras.push_back(c);
    };
    entry(orbitCam, "Orbit", false, true, false, nullptr, CameraType::ORBIT);
    // Cabin, Front and Door share the one master camera and differ in the mount it is attached to
    // and in whether touch may turn it. Switching among them moves the camera instead of swapping
    // it.
    entry(master, "Cabin", true, false, true, cabMount, CameraType::CABIN);
    entry(master, "Front", true, false, false, frontMount, CameraType::FRONT);
    entry(master, "Door", true, false, true, doorMount, CameraType::DOORVIEW);
    entry(dynamicCam, "Cinematic", false, false, false, nullptr, CameraType::DYNAMICCAMERA);
    // Both components hold the same two buttons: the switcher steps along the train with them,
    // while the controller hides them when the view is not the orbit one.
    controller->previous = switcher->back = button("Previous");
    controller->next = switcher->forward = button("Next");
    controller->dynamicCameraSwitch = button("NextShot");
    controller->cameraName = ui::MakeLabel("CameraName", canvas);
    controller->cameraList = ui::MakeRect("CameraList", canvas);
    controller->touchCameraController = touch;
    switcher->mycamera = orbit;

    if (o.secondController) {
      // Created after the first controller, so it is the one expected to give way.
      second = GameObject::Create("Second Switcher");
      second->AddComponent<CameraController>();
    }
  }

  // The index is not checked, so pass only Entry values; a negative one would turn into a huge
  // index in the cast.
  Button* EntryButton(int i) const { return controller->cameras[static_cast<size_t>(i)].cameraChange.get(); }
  // The highlight is the colour of the button's Image, not a property of the button itself.
  Color EntryColour(int i) const { return EntryButton(i)->GetComponent<Image>()->color; }

  // These pointers are borrowed from the scene and filled in by Build. The door mount, the
  // trackside controller and the second switcher stay null when the options leave them out.
  Transform* honk = nullptr;
  Transform* listener = nullptr;
  Transform* cabMount = nullptr;
  Transform* frontMount = nullptr;
  Transform* doorMount = nullptr;
  ::DynamicCamera::DynamicCameraController* trackside = nullptr;
  GameObject* orbitCam = nullptr;
  orbit_camera::SmoothOrbitCam* orbit = nullptr;
  GameObject* master = nullptr;
  TouchCameraController* touch = nullptr;
  GameObject* dynamicCam = nullptr;
  GameObject* second = nullptr;
  CameraController* controller = nullptr;
  CameraSwithc* switcher = nullptr;
};

TEST_F(CameraControllerTest, SwitchToAMasterViewGlidesIntoTheMountAndDressesTheMenu) {
  Load();
  std::vector<std::pair<GameObject*, CameraType>> raised;
  // Subscribed after Load, so whatever is raised during setup is not counted and exactly one event
  // is expected for the switch below.
  auto sub = CameraController::getActiveCamera.Subscribe(
      [&](GameObject* cam, CameraType type) { raised.emplace_back(cam, type); });

  controller->SwitchCamera(kCabin);
  EXPECT_FALSE(orbitCam->activeSelf());
  EXPECT_TRUE(master->activeSelf());
  EXPECT_EQ(master->transform()->parent(), cabMount);
  // No frame has run since the switch, so this is the start of the glide: one unit up and one
  // forward of the mount, turned by (8, 26, 0).
  ExpectNear(master->transform()->localPosition(), {0, 1, 1});
  // The angle between the two rotations is compared because different Euler triples can describe
  // the same rotation.
  EXPECT_LT(Quaternion::Angle(master->transform()->localRotation(), Quaternion::Euler(8, 26, 0)), 0.01f);
  EXPECT_TRUE(SameColour(EntryColour(kOrbit), CameraController::kIdleColor));
  EXPECT_TRUE(SameColour(EntryColour(kCabin), CameraController::kSelectedColor));
  EXPECT_EQ(controller->cameraName->text, "Cabin");
  // Despite its name, previousIndex already holds the entry now shown.
  EXPECT_EQ(controller->previousIndex, kCabin);
  EXPECT_FALSE(controller->previous->gameObject()->activeSelf());
  EXPECT_FALSE(controller->next->gameObject()->activeSelf());
  EXPECT_FALSE(listener->gameObject()->activeSelf());
  EXPECT_FALSE(controller->dynamicCameraSwitch->gameObject()->activeSelf());
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].first, master);
  EXPECT_EQ(raised[0].second, CameraType::CABIN);

  // Long enough for the glide to finish. Zero local position and rotation mean that the camera
  // sits exactly on the mount.
  RunFor(1.5);
  ExpectNear(master->transform()->localPosition(), Vector3::zero());
  EXPECT_LT(Quaternion::Angle(master->transform()->localRotation(), Quaternion::identity()), 0.01f);

  // Back to the orbit view: the stepping buttons and the listener point come back.
  controller->SwitchCamera(kOrbit);
  EXPECT_TRUE(orbitCam->activeSelf());
  EXPECT_FALSE(master->activeSelf());
  EXPECT_TRUE(controller->previous->gameObject()->activeSelf());
  EXPECT_TRUE(listener->gameObject()->activeSelf());
  EXPECT_TRUE(SameColour(EntryColour(kCabin), CameraController::kIdleColor));

  controller->SwitchCamera(kCinematic);
  EXPECT_TRUE(dynamicCam->activeSelf());
  // The cut button was hidden in the cabin view and comes back with the cinematic one.
  EXPECT_TRUE(controller->dynamicCameraSwitch->gameObject()->activeSelf());
}

TEST_F(CameraControllerTest, TouchLookFollowsTheMasterEntryAndIsLeftAloneByOthers) {
  // For the master entries the starting values are the opposite of the expected ones, so only a
  // real change passes. For the other entries both pairs are equal, because the switch must not
  // touch them.
  struct Case {
    const char* name;
    int entry;
    bool startRotate, startZoom;
    bool rotate, zoom;
  } cases[] = {
      {"master without touch", kFront, true, true, false, false},
      {"master with touch", kCabin, false, false, true, true},
      {"orbit keeps a disabled pair", kOrbit, false, false, false, false},
      {"cinematic keeps an enabled pair", kCinematic, true, true, true, true},
  };
  // The scene is loaded once and the cases follow each other in it, so each sets its own starting
  // values before switching.
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    touch->SetRotationEnabled(c.startRotate);
    touch->SetZoomEnabled(c.startZoom);
    controller->SwitchCamera(c.entry);
    EXPECT_EQ(touch->canRotate, c.rotate);
    EXPECT_EQ(touch->canZoom, c.zoom);
  }
}

TEST_F(CameraControllerTest, AnEntryThatCannotBeShownKeepsTheCurrentView) {
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"door view on a light engine", kDoor}, {"index past the list", 9}, {"negative index", -1}};
  // Without wagons the Door entry has a null mount, so its index is valid but there is nowhere to
  // put the camera.
  Load({.wagons = 0, .doorMount = false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->SwitchCamera(c.index);
    EXPECT_TRUE(orbitCam->activeSelf());
    EXPECT_FALSE(master->activeSelf());
    // The refused switch must not be recorded either, so each case starts again from the orbit
    // entry.
    EXPECT_EQ(controller->previousIndex, kOrbit);
    // The master camera has not been attached to anything, so the mount has to be checked before
    // the camera is moved.
    EXPECT_EQ(master->transform()->parent(), nullptr);
  }
}

TEST_F(CameraControllerTest, AGlideIntoANewMountIsNotFoughtByTheLastOneOrAnOldDrag) {
  Load();
  controller->SwitchCamera(kCabin);
  // Well short of the 1.5 seconds the tests allow for a glide, so the cabin glide may still be
  // under way when the front one begins.
  RunFor(0.5);
  // The player dragged the cab view: the touch controller would keep applying those angles.
  touch->hasUserInput = true;
  controller->SwitchCamera(kFront);
  // Checked before any frame runs: the switch itself has to drop the old drag, or the touch
  // controller could turn the camera away during the glide.
  EXPECT_FALSE(touch->hasUserInput);
  RunFor(1.5);
  EXPECT_EQ(master->transform()->parent(), frontMount);
  // If the cabin glide were still writing to the camera, or the old angles were still applied, the
  // pose would not settle at zero on the new mount.
  ExpectNear(master->transform()->localPosition(), Vector3::zero());
  EXPECT_LT(Quaternion::Angle(master->transform()->localRotation(), Quaternion::identity()), 0.01f);
}

TEST_F(CameraControllerTest, ButtonLocksForTheMissions) {
  Load();
  // Reads the lock state of the entry buttons in menu order, so position 3 in the result is the
  // Door button.
  auto interactable = [this] {
    std::vector<bool> out;
    for (const Cameras& c : controller->cameras) out.push_back(c.cameraChange->interactable);
    return out;
  };
  controller->EnableSelectedCamera({});
  EXPECT_EQ(interactable(), (std::vector<bool>{false, false, false, false, false}));
  // The list replaces the earlier state: the entries named become usable and all others are
  // locked, here Front (2) and Cinematic (4).
  controller->EnableSelectedCamera({0, 1, 3});
  EXPECT_EQ(interactable(), (std::vector<bool>{true, true, false, true, false}));

  // Switches the view and sets all the locks at once: true locks every entry, the one just chosen
  // included.
  controller->ChangeCamera(kCinematic, true);
  EXPECT_EQ(interactable(), (std::vector<bool>{false, false, false, false, false}));
  EXPECT_TRUE(dynamicCam->activeSelf());
  controller->ChangeCamera(kOrbit, false);
  // False unlocks every entry, even those that EnableSelectedCamera had locked earlier in this
  // test.
  EXPECT_EQ(interactable(), (std::vector<bool>{true, true, true, true, true}));
  EXPECT_TRUE(orbitCam->activeSelf());

  // Each call flips the list. It starts out visible, so the first call hides it and the second
  // brings it back.
  controller->EnableCameraList();
  EXPECT_FALSE(controller->cameraList->activeSelf());
  controller->EnableCameraList();
  EXPECT_TRUE(controller->cameraList->activeSelf());
}

TEST_F(CameraControllerTest, SetupAimsTheOrbitAtTheLocomotiveAndBindsTheCutButtonOnce) {
  Load();
  // Nothing has been called by hand yet, so the target and the trackside controller come from the
  // setup done while loading.
  EXPECT_EQ(orbit->target.get(), customModeModules::locomotive->transform());
  EXPECT_EQ(controller->DynamicCameraController.get(), trackside);
  // The assembly and the shunting swap run it again.
  controller->CameraSetup();
  controller->CameraSetup();
  // A repeated setup must not add the handler again, or one press would make several cuts.
  EXPECT_EQ(controller->dynamicCameraSwitch->onClick.listenerCount(), 1);

  // The controller has no camera yet: a press places nothing and breaks nothing.
  controller->dynamicCameraSwitch->onClick.Invoke();
  EXPECT_FLOAT_EQ(trackside->_currentCameraTime, 0.0f);

  // The cinematic camera starts switched off, so it is activated and handed to the trackside
  // controller here. After that, the same press has a camera to place.
  dynamicCam->SetActive(true);
  trackside->dynamicCamera(::DynamicCamera::DynamicCamera::Current());
  controller->dynamicCameraSwitch->onClick.Invoke();
  // No frame has run since the press, so the press alone must have raised the time from 0 to at
  // least the minimum delay.
  EXPECT_GE(trackside->_currentCameraTime, trackside->_minCameraSwitchDelay);
}

TEST_F(CameraControllerTest, CutButtonWithoutATracksideControllerDoesNothing) {
  Load({.trackside = false});
  EXPECT_FALSE(controller->DynamicCameraController);
  controller->dynamicCameraSwitch->onClick.Invoke();
  EXPECT_TRUE(orbitCam->activeSelf());
}

TEST_F(CameraControllerTest, ASecondControllerRemovesItself) {
  Load({.secondController = true});
  // One more frame after loading, so that a removal put off to the end of a frame has taken place.
  Step();
  EXPECT_EQ(CameraController::instance.get(), controller);
  // The whole object has to be gone, not just its component.
  EXPECT_EQ(GameObject::Find("Second Switcher"), nullptr);
}

TEST_F(CameraControllerTest, OrbitStepsAlongTheTrainAndTakesTheHonkZoneAlong) {
  Load();
  // The locomotive plus three wagons. The locomotive has index 0, so wagon n is found at index n +
  // 1.
  ASSERT_EQ(switcher->Train().size(), 4u);
  EXPECT_FALSE(switcher->back->interactable);
  EXPECT_TRUE(switcher->forward->interactable);

  // Pressed through the button's event, which also shows that the switcher has bound its handler.
  switcher->forward->onClick.Invoke();
  Transform* wagon0 = customModeModules::wagons[0]->transform();
  EXPECT_EQ(switcher->currentIndex, 1);
  EXPECT_EQ(orbit->target.get(), wagon0);
  EXPECT_TRUE(log_->Contains("Switched forward to: Wagon 0"));
  EXPECT_EQ(honk->parent(), wagon0);
  // The zone is given a fixed place relative to its new parent and does not keep its old offset of
  // (0, 2, 14).
  ExpectNear(honk->localPosition(), {0, 0, 35});
  EXPECT_EQ(listener->parent(), wagon0);
  ExpectNear(listener->localPosition(), Vector3::zero());
  EXPECT_TRUE(switcher->back->interactable);

  switcher->forward->onClick.Invoke();
  switcher->forward->onClick.Invoke();
  EXPECT_EQ(switcher->currentIndex, 3);
  EXPECT_FALSE(switcher->forward->interactable);
  // A direct call bypasses the locked button, so StepForward has to check the end of the train for
  // itself.
  switcher->StepForward();  // past the end: no step
  EXPECT_EQ(switcher->currentIndex, 3);

  switcher->back->onClick.Invoke();
  EXPECT_EQ(switcher->currentIndex, 2);
  // Going from index 3 to 2 lands on "Wagon 1", because index 0 belongs to the locomotive.
  EXPECT_TRUE(log_->Contains("Switched back to: Wagon 1"));
  EXPECT_EQ(orbit->target.get(), customModeModules::wagons[1]->transform());
}

TEST_F(CameraControllerTest, ALightEngineHasNoStepsButTheHonkZoneStillFollowsIt) {
  Load({.wagons = 0, .doorMount = false});
  // The train is the locomotive alone, so index 0 is both the first and the last place and neither
  // button can be used.
  ASSERT_EQ(switcher->Train().size(), 1u);
  EXPECT_FALSE(switcher->forward->interactable);
  EXPECT_FALSE(switcher->back->interactable);
  switcher->StepForward();
  switcher->StepBack();
  EXPECT_EQ(switcher->currentIndex, 0);
  // "Switched" begins both the forward and the back message, so one check covers both calls.
  EXPECT_FALSE(log_->Contains("Switched"));
  EXPECT_EQ(honk->parent(), customModeModules::locomotive->transform());
  // The zone has left its built position of (0, 2, 14) although no step was taken, so it must be
  // placed outside of stepping too.
  ExpectNear(honk->localPosition(), {0, 0, 35});
}

}  // namespace
