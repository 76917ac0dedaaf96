/*
 * Loads a route scene with real buttons, a throttle, cameras and lamp materials, and checks how
 * the custom mode connects them to the train it has built. BuildScene hands the controls to the
 * mode, so a press travels from the event system through the mode to the locomotive's controller
 * and its animators, lights or brakes. The pantograph state is static and the lamp materials
 * belong to the fixture, so both outlive a scene load. Choices such as pantographs or the stored
 * coach limit must be made before Load, and pantograph results may be read only after their wait
 * has run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/audio/HonkXPSystem.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/custommode/LocomotiveController.h"
#include "game/driving/custommode/customMode.h"
#include "game/driving/custommode/customModeModules.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/SpeedMonitor.h"
#include "kits/railroad/Spline.h"
#include "kits/railroad/TrainControlsPanel.h"
#include "kits/railroad/Wagon.h"
#include "sdk/android/ToastSink.h"

using namespace engine;
using kestovarstudio::custommode::Controllers::Coaches;
using kestovarstudio::custommode::Controllers::LocomotiveExtension;
using kestovarstudio::custommode::Controllers::Locomotives;
using kestovarstudio::custommode::Management::customMode;
using kestovarstudio::custommode::modules::customModeModules;
using Api = kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace {

// The off colours of the tail and the flasher are not pure black, so a lamp that is merely blacked
// out does not pass for one that was given its off colour.
const Color kMarkerOn{1, 1, 0.8f, 1}, kMarkerOff{0, 0, 0, 1};
const Color kTailOn{1, 0, 0, 1}, kTailOff{0.1f, 0, 0, 1};
const Color kFlasherOn{1, 0.6f, 0, 1}, kFlasherOff{0.05f, 0.05f, 0.05f, 1};

// The lamp materials every instance of the test locomotive shares, as a template's would.
struct Lamps {
  std::shared_ptr<Material> tail = Material::Create("tail"), rearTail = Material::Create("rearTail"),
                            marker = Material::Create("marker"), rearMarker = Material::Create("rearMarker"),
                            flasher = Material::Create("flasher");
};

// A locomotive with the custom-mode controls: two pantographs (or none), a headlight, a cab
// mount, lamp materials and a trackside camera controller.
GameObject* BuildLoco(const std::string& name, bool pantographs, const Lamps& lamps) {
    auto* go = GameObject::Create(name);
    go->AddComponent<railroad::Locomotive>();
    go->AddComponent<railroad::SpeedMonitor>();
    auto* c = go->AddComponent<LocomotiveController>();
    c->hasPantographAnim = pantographs;
    // Without pantographs the two animators stay unset and the flag is false, so the flag decides
    // whether they may be used.
    if (pantographs) {
      c->pantographAnimator = GameObject::Create("RearPantograph", go->transform())->AddComponent<Animator>();
      c->frontPantograph = GameObject::Create("FrontPantograph", go->transform())->AddComponent<Animator>();
    }
    c->headLights.emplace_back(GameObject::Create("HeadLight", go->transform()));
    // Becomes entry 0 of the mounts, which the camera test expects to find on the cabin camera.
    c->locomotiveCameraTransforms.push_back({GameObject::Create("Cab", go->transform()), CameraType::CABIN});
    c->dynamicCameraController = go->AddComponent<DynamicCamera::DynamicCameraController>();
    c->_tailLight = lamps.tail;
    c->_rearTail = lamps.rearTail;
    c->_markerLight = lamps.marker;
    c->_rearMarker = lamps.rearMarker;
    c->_flasherLight = lamps.flasher;
    return go;
}

// Copying the lamps copies shared pointers, so each instance writes to the very materials that the
// fixture reads.
Prefab LocoTemplate(const std::string& name, bool pantographs, const Lamps& lamps) {
  return Prefab(name, [name, pantographs, lamps] { return BuildLoco(name, pantographs, lamps); });
}

// A coach with the door and rear camera mounts, named after the coach so a test can tell them.
Prefab CoachTemplate() {
  return Prefab("Coach", [] {
    auto* go = GameObject::Create("Coach");
    go->AddComponent<railroad::Wagon>();
    // The mounts are looked up by these child names, so renaming one here leaves its camera
    // without a position.
    GameObject::Create("doorview", go->transform());
    GameObject::Create("doorviewR", go->transform());
    GameObject::Create("reverse", go->transform());
    return go;
  });
}

// Compares red, green and blue but not alpha, and adds the material's name so that a failure tells
// which lamp was wrong.
void ExpectColour(const std::shared_ptr<Material>& m, Color want) {
  Color got = m->GetColor("_EmissionColor");
  EXPECT_NEAR(got.r, want.r, 1e-4f) << m->name;
  EXPECT_NEAR(got.g, want.g, 1e-4f) << m->name;
  EXPECT_NEAR(got.b, want.b, 1e-4f) << m->name;
}

// Each build stores its controls in the members below, so after a second Load they refer to the
// new scene, while the lamps stay the same objects throughout.
class CustomModeControls : public testing_support::EngineTest {
 protected:
  CustomModeControls() {
    // The toast record is static; without this, a message from an earlier test could satisfy the
    // toast check.
    android::ToastSink::Clear();
    SceneManager::AddToBuild("Route", [this] { BuildScene(); });
  }

  void BuildScene() {
    auto* track = GameObject::Create("Routes");
    auto* spline = track->AddComponent<railroad::Spline>();
    spline->controlPoints = {{0, 0, 0}, {0, 0, 1000}, {0, 0, 2000}};
    auto* route = track->AddComponent<railroad::Route>();
    route->splines.emplace_back(spline);
    track->AddComponent<railroad::RouteManager>()->routes.emplace_back(route);
    GameObject::Create("HonkXPSystem")->AddComponent<HonkXPSystem>();

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* start = ui::MakeRect("StartUp", canvas, {.stretch = true});
    // The start-up panel and the driving controls both have a child with this name, so tests
    // address the buttons by their full path.
    startPantograph = ui::MakeButton("PantographButton", start, {.pos = {0, 0}, .size = {300, 120}});
    controls = ui::MakeRect("Controls", canvas, {.stretch = true});
    controlsPantograph = ui::MakeButton("PantographButton", controls, {.pos = {-600, 0}, .size = {200, 100}});
    horn = ui::MakeButton("Horn", controls, {.pos = {-300, 0}, .size = {200, 100}});
    headLight = ui::MakeButton("HeadLight", controls, {.pos = {0, 0}, .size = {200, 100}});
    brake = ui::MakeButton("Brake", controls, {.pos = {300, 0}, .size = {200, 100}});
    throttle = ui::MakeSlider("Throttle", controls, {.pos = {0, -300}, .size = {600, 60}}, {.max = 150});
    speed = ui::MakeLabel("Speed", controls, {.pos = {0, 300}, .size = {300, 80}});
    // Hidden from the start, so the controls are visible later only if the mode has shown them.
    controls->SetActive(false);
    auto* panel = GameObject::Create("Panel")->AddComponent<railroad::TrainControlsPanel>();

    auto* dynamic = GameObject::Create("Dynamic Camera");
    dynamic->AddComponent<Camera>();
    dynamic->AddComponent<DynamicCamera::DynamicCamera>();
    // GameObject::Find does not see an inactive object, so the mode receives this camera as a
    // direct reference.
    dynamic->SetActive(false);

    cameras = GameObject::Create("CameraSwitcher")->AddComponent<CameraController>();
    // The order fixes the indices used by the camera test: 1 is the cabin, 2 and 3 are the door
    // views, 4 is the rear view.
    for (CameraType t : {CameraType::ORBIT, CameraType::CABIN, CameraType::DOORVIEW, CameraType::DOORVIEWRIGHT,
                         CameraType::REVERSE}) {
      Cameras entry;
      entry.cameraType = t;
      entry.camera = GameObject::Create("Camera");
      entry.camera->SetActive(false);
      cameras->cameras.push_back(entry);
    }

    auto extension = std::make_shared<LocomotiveExtension>();
    extension->locomotive = Prefab("Loco2", [this] {
      GameObject* go = BuildLoco("Loco2", true, lamps);
      // The second locomotive needs both sides: a Wagon to be coupled into the rake, and its own
      // controller so that its pantographs can follow the leading one. It has pantographs whatever
      // the fixture's flag says.
      go->AddComponent<railroad::Wagon>();
      return go;
    });
    auto* go = GameObject::Create("CustomMode");
    mode = go->AddComponent<customMode>();
    // The flag is read here, while the scene is being built, so changing it after Load has no
    // effect on the locomotive.
    mode->locomotives = {Locomotives{LocoTemplate("Loco", pantographs, lamps), extension, 100}};
    mode->coaches = {Coaches{CoachTemplate()}};
    // Filled by position. Several neighbours have the same type, so two swapped buttons would
    // still compile and send presses to the wrong action.
    mode->trainControls = {headLight, horn, brake, nullptr, throttle, controls, start, dynamic,
                           startPantograph, controlsPantograph, speed};
    mode->refrences = {panel, cameras};
    mode->markerLightOnColor = kMarkerOn;
    mode->markerLightOffColor = kMarkerOff;
    mode->tailLightOnColor = kTailOn;
    mode->tailLightOffColor = kTailOff;
    mode->flasherOn = kFlasherOn;
    mode->flasherOff = kFlasherOff;
  }

  void Load() {
    SceneManager::LoadScene("Route");
    Step();
  }

  // Presses the button at `path` and lets the pantograph's wait run out.
  void PressAndWait(const char* path) {
    // A failed assertion leaves only this helper; the calling test goes on and reports its own
    // checks too.
    ASSERT_TRUE(EventSystem::Press(path)) << path;
    // The extra 0.1 s makes sure the wait has ended even if the press fell between two frames.
    RunFor(customModeModules::kPantographSeconds + 0.1);
  }

  // A missing animator counts as a lowered pantograph, so callers need no check of their own.
  static bool PantoUp(const Animator* a) { return a && a->GetBool("pantoUp"); }
  static LocomotiveController* Controls(const railroad::Locomotive* loco) {
    return loco ? loco->gameObject()->GetComponent<LocomotiveController>() : nullptr;
  }
  // The second locomotive is held as a wagon, so its controller is fetched from the object that
  // both components share.
  static LocomotiveController* SecondControls() {
    auto second = customModeModules::secondaryLocomotive;
    return second ? second->gameObject()->GetComponent<LocomotiveController>() : nullptr;
  }

  Lamps lamps;
  bool pantographs = true;
  customMode* mode = nullptr;
  CameraController* cameras = nullptr;
  GameObject* controls = nullptr;
  Button *startPantograph = nullptr, *controlsPantograph = nullptr, *horn = nullptr, *headLight = nullptr,
         *brake = nullptr;
  Slider* throttle = nullptr;
  Text* speed = nullptr;
};

}  // namespace

// One press per row, from the start-up panel and then from the driving controls.
TEST_F(CustomModeControls, PantographCycleRunsTheEngineWhileAPantographIsUp) {
  Load();
  auto loco = customModeModules::locomotive;
  ASSERT_TRUE(loco);
  auto* c = Controls(loco.get());
  // A row gives the button to press and the state once the wait is over. The engine runs whenever
  // either pantograph is up. The controls stay visible in the third row as well: lowering both
  // pantographs stops the engine but does not bring back the start-up panel.
  struct Row {
    const char* press;
    bool rear, front, engine, controlsShown;
    PantographState state;
  };
  const Row rows[] = {
      {"Canvas/StartUp/PantographButton", true, false, true, true, PantographState::RearPanto},
      {"Canvas/Controls/PantographButton", false, true, true, true, PantographState::FrontPanto},
      {"Canvas/Controls/PantographButton", false, false, false, true, PantographState::NotConnected},
      {"Canvas/Controls/PantographButton", true, false, true, true, PantographState::RearPanto},
  };
  EXPECT_FALSE(loco->enginesOn);
  for (const Row& r : rows) {
    // The row number is worked out from the element's address, which works only because the loop
    // variable is a reference into the array.
    SCOPED_TRACE(static_cast<int>(&r - rows));
    PressAndWait(r.press);
    EXPECT_EQ(PantoUp(c->pantographAnimator.get()), r.rear);
    EXPECT_EQ(PantoUp(c->frontPantograph.get()), r.front);
    EXPECT_EQ(loco->enginesOn, r.engine);
    EXPECT_EQ(controls->activeSelf(), r.controlsShown);
    EXPECT_EQ(customModeModules::pantographState, r.state);
  }
  // The first connection hid the start-up panel and began the horn challenge.
  EXPECT_FALSE(GameObject::Find("Canvas/StartUp/PantographButton"));
  ASSERT_TRUE(HonkXPSystem::Instance);
  EXPECT_TRUE(HonkXPSystem::Instance->isListening);
}

TEST_F(CustomModeControls, PressDuringThePantographWaitDoesNothing) {
  Load();
  ASSERT_TRUE(EventSystem::Press("Canvas/StartUp/PantographButton"));
  RunFor(1.0);
  EXPECT_FALSE(startPantograph->interactable);
  EXPECT_FALSE(EventSystem::Press("Canvas/StartUp/PantographButton"));
  // Waits a full period from here, so the total is one second longer than needed. Had the second
  // press been accepted or queued, the state would have moved on to the front pantograph.
  RunFor(customModeModules::kPantographSeconds);
  EXPECT_EQ(customModeModules::pantographState, PantographState::RearPanto);
  EXPECT_TRUE(customModeModules::locomotive->enginesOn);
}

TEST_F(CustomModeControls, DoubleHeadingMovesBothLocomotivesPantographs) {
  Api::doubleheading(true);
  Api::coachLimit(2);
  Load();
  auto* second = SecondControls();
  ASSERT_TRUE(second);
  PressAndWait("Canvas/StartUp/PantographButton");
  // One press moves both locomotives. The next press must lower the rear pantograph of the second
  // one and raise its front one, in step with the leader.
  EXPECT_TRUE(PantoUp(second->pantographAnimator.get()));
  PressAndWait("Canvas/Controls/PantographButton");
  EXPECT_FALSE(PantoUp(second->pantographAnimator.get()));
  EXPECT_TRUE(PantoUp(second->frontPantograph.get()));
  // The second locomotive rides as a wagon: its engine is never started.
  EXPECT_FALSE(customModeModules::secondaryLocomotive->gameObject()->GetComponent<railroad::Locomotive>()->enginesOn);
  EXPECT_TRUE(customModeModules::locomotive->enginesOn);
}

TEST_F(CustomModeControls, LocomotiveWithoutPantographStartsAtOnceWithAToast) {
  pantographs = false;
  Load();
  EXPECT_EQ(android::ToastSink::LastText(), "Pantograph is disable");
  // No button has been pressed: with nothing to raise, loading alone shows the controls, hides the
  // start-up panel and starts the engine.
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_TRUE(customModeModules::locomotive->enginesOn);
  EXPECT_FALSE(GameObject::Find("Canvas/StartUp"));
}

// The brake acts on its first press: down stops the train, up lets it go; both zero the throttle.
TEST_F(CustomModeControls, BrakeHeldAppliesTheEmergencyBrakesFromTheFirstPress) {
  pantographs = false;
  Load();
  auto loco = customModeModules::locomotive;
  // Set above zero so that the zero found below must have been written by the brake.
  throttle->SetValue(60);
  // The pointer number ties this press to the release below, which must name the same pointer to
  // end the hold.
  ASSERT_TRUE(EventSystem::PressDown("Canvas/Controls/Brake", 7));
  Step();
  EXPECT_TRUE(loco->emergencyBrakes);
  EXPECT_FLOAT_EQ(throttle->value(), 0);
  // Raised again while the brake is held, so the release has to reset the throttle by itself.
  throttle->SetValue(40);
  EventSystem::PointerUp(7);
  Step();
  EXPECT_FALSE(loco->emergencyBrakes);
  EXPECT_FLOAT_EQ(throttle->value(), 0);

  // Binding again adds no second pair of handlers.
  customModeModules::addEventTrigger(brake, [] {}, [] {});
  auto* trigger = brake->GetComponent<EventTrigger>();
  ASSERT_TRUE(trigger);
  // One entry for pressing and one for releasing, left from the binding made during Load.
  EXPECT_EQ(trigger->triggers.size(), 2u);
}

TEST_F(CustomModeControls, HeadlightHornAndSpeedLabel) {
  pantographs = false;
  Load();
  auto loco = customModeModules::locomotive;
  auto* c = Controls(loco.get());
  int horns = 0;
  loco->onHorn.AddListener([&horns] { ++horns; });
  ASSERT_TRUE(EventSystem::Press("Canvas/Controls/HeadLight"));
  // The headlight is lit at the start, so the first press switches it off.
  EXPECT_FALSE(c->headLights[0]->activeSelf());
  ASSERT_TRUE(EventSystem::Press("Canvas/Controls/Horn"));
  EXPECT_EQ(horns, 1);
  // The speed monitor sits on the locomotive but the label belongs to the scene, so the assembly
  // has to join them.
  EXPECT_EQ(loco->gameObject()->GetComponent<railroad::SpeedMonitor>()->speedText.get(), speed);
}

TEST_F(CustomModeControls, CameraMountsComeFromTheCabAndTheLastTwoWagons) {
  // The door views need a last-but-one wagon and the rear view needs a last one. With 1 coach only
  // the rear view exists; with 3 coaches the doors come from index 1 and the rear from index 2.
  struct Case {
    int coaches;
    bool doorViews, rearView;
  };
  for (const Case& k : {Case{0, false, false}, Case{1, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(k.coaches);
    PlayerPrefs::DeleteAll();
    Api::coachLimit(k.coaches);
    Load();
    const auto& w = customModeModules::wagons;
    const auto& entries = cameras->cameras;
    EXPECT_EQ(entries[1].cameraPosition.get(), Controls(customModeModules::locomotive.get())->locomotiveCameraTransforms[0].cameraTransform->transform());
    // Kept as a signed number so that n - 2 cannot wrap round for a short train; the flags then
    // keep the lookups from using a negative index.
    const int n = static_cast<int>(w.size());
    Transform* doorLeft = k.doorViews ? w[static_cast<size_t>(n - 2)]->transform()->Find("doorview") : nullptr;
    Transform* doorRight = k.doorViews ? w[static_cast<size_t>(n - 2)]->transform()->Find("doorviewR") : nullptr;
    Transform* rear = k.rearView ? w[static_cast<size_t>(n - 1)]->transform()->Find("reverse") : nullptr;
    // For a train that is too short, the expected value is null: the camera must be left without a
    // mount and not be given one from the wrong wagon.
    EXPECT_EQ(entries[2].cameraPosition.get(), doorLeft);
    EXPECT_EQ(entries[3].cameraPosition.get(), doorRight);
    EXPECT_EQ(entries[4].cameraPosition.get(), rear);
  }
}

// Even a light engine's trackside camera gets its camera; only a train with wagons gets an end car.
TEST_F(CustomModeControls, TracksideCameraIsHandedToTheLocomotive) {
  for (bool lightEngine : {true, false}) {
    SCOPED_TRACE(lightEngine);
    PlayerPrefs::DeleteAll();
    Api::onlyLoco(lightEngine);
    // Stored in both rounds, but a light engine ignores it and gets no wagons.
    Api::coachLimit(2);
    Load();
    auto* controller = Controls(customModeModules::locomotive.get())->dynamicCameraController.get();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->dynamicCamera(), DynamicCamera::DynamicCamera::Current());
    // The comparison above would also hold if both sides were null, so the camera itself is
    // checked as well.
    EXPECT_TRUE(controller->dynamicCamera());
    EXPECT_FALSE(GameObject::Find("Dynamic Camera"));  // switched off again
  }
}

TEST_F(CustomModeControls, MarkerAndTailLampsToggleAndTheFlasherStartsOff) {
  Load();
  // The lamps fade to their colours, so each check of marker and tail first waits 1.1 s. The
  // flasher must be at its off colour with no loop running.
  RunFor(1.1);
  ExpectColour(lamps.marker, kMarkerOn);
  ExpectColour(lamps.rearTail, kTailOn);
  EXPECT_TRUE(lamps.marker->IsKeywordEnabled("_EMISSION"));
  ExpectColour(lamps.flasher, kFlasherOff);
  EXPECT_FALSE(customModeModules::emissionTween.IsActive());

  // This scene has no button for the lamps, so the mode's method is called directly. The lamps
  // came on at the start, which makes the first call switch them off.
  mode->LocomotiveMarkerTailLightSwitch();
  RunFor(1.1);
  ExpectColour(lamps.marker, kMarkerOff);
  ExpectColour(lamps.rearTail, kTailOff);
  mode->LocomotiveMarkerTailLightSwitch();
  RunFor(1.1);
  ExpectColour(lamps.marker, kMarkerOn);

  // Reverse leaves the lamps as they are.
  mode->LocomotiveMarkerTailLightController(LocomotiveDirectionState::Reverse);
  RunFor(1.1);
  ExpectColour(lamps.marker, kMarkerOn);

  mode->ToggleFlasherLight();
  EXPECT_TRUE(customModeModules::emissionTween.IsActive());
  RunFor(0.3);
  // Red runs from 0.05 when off to 1 when on, so a value above 0.5 shows that the lamp is clearly
  // lit without depending on the exact frame.
  EXPECT_GT(lamps.flasher->GetColor("_EmissionColor").r, 0.5f);
  mode->ToggleFlasherLight();
  EXPECT_FALSE(customModeModules::emissionTween.IsActive());
  // Checked before any time passes, as stopping must restore the colour at once; the second check
  // half a second later shows that nothing is still writing to the lamp.
  ExpectColour(lamps.flasher, kFlasherOff);
  RunFor(0.5);
  ExpectColour(lamps.flasher, kFlasherOff);
}

// A drive that was left with a pantograph up starts the next one from the first row.
TEST_F(CustomModeControls, NextDriveStartsFromLoweredPantographs) {
  Load();
  PressAndWait("Canvas/StartUp/PantographButton");
  ASSERT_EQ(customModeModules::pantographState, PantographState::RearPanto);
  // Loads again without lowering the pantograph or clearing anything, so the reset has to come
  // from the new scene's start.
  Load();
  EXPECT_EQ(customModeModules::pantographState, PantographState::NotConnected);
  PressAndWait("Canvas/StartUp/PantographButton");
  // A state carried over from the first drive would have made this press raise the front
  // pantograph.
  EXPECT_EQ(customModeModules::pantographState, PantographState::RearPanto);
  EXPECT_TRUE(customModeModules::locomotive->enginesOn);
}
