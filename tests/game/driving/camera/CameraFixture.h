// A small route scene for the camera tests: a straight 2 km track along +Z, a TrainManager
// with one locomotive (cab mounts, honk zone, listener, trackside camera controller) and a
// coach type whose coaches carry door and rear mounts, a canvas with an event system, and the
// real camera rig over it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "TestRailway.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/driving/camera/CameraManager.h"
#include "game/driving/camera/CameraRig.h"
#include "game/driving/camera/CameraView.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/camera/DynamicCameraNode.h"
#include "game/driving/train/CoachController.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/LocomotiveModel.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"
#include "kits/railroad/Wagon.h"

namespace camera_test {

namespace TC = kestovarstudio::Trains::Coach;
using kestovarstudio::Trains::Camera::CameraType;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

// The position is relative to the parent, so a mount moves and turns with its vehicle. The name
// matters as well, because tests look mounts up with Find, for example "DoorLeft" on a coach.
inline engine::Transform* Mount(engine::Transform* parent, const char* name, engine::Vector3 at) {
  auto* go = engine::GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  return go->transform();
}

// The flag is captured by value because the builder runs later, when the prefab is instantiated.
// With mounts false the four view transforms are not assigned, which gives the missing-mount test
// its locomotive.
inline engine::Prefab LocoTemplate(bool mounts) {
  return engine::Prefab("TestLoco", [mounts] {
    auto* root = engine::GameObject::Create("TestLoco");
    root->tag = "Loco";
    root->AddComponent<railroad::Locomotive>()->length = 20;
    auto* c = root->AddComponent<LocomotiveController>();
    engine::Transform* t = root->transform();
    if (mounts) {
      c->_cabin = Mount(t, "Cabin", {0, 2.7f, 8});
      c->_locopilotView = Mount(t, "LocoPilotView", {-0.7f, 2.9f, 8.5f});
      c->_sideView = Mount(t, "SideView", {3.5f, 2.8f, 7});
      c->_frontView = Mount(t, "FrontView", {0, 3.2f, 24});
    }
    // Honk zone and listener exist in both variants, since the view tests read and reparent them
    // even for a locomotive without view mounts.
    c->_honkZone = Mount(t, "HonkZone", {0, 2, 14});
    c->_listner = Mount(t, "Listner", {0, 2.5f, 0});
    c->_dcController = root->AddComponent<DynamicCamera::DynamicCameraController>();
    return root;
  });
}

// The two doors mirror each other at x -1.7 and 1.7. The rear mount sits 22 behind the coach's own
// origin, so a view from it depends on which coach is picked.
inline engine::Prefab CoachTemplate() {
  return engine::Prefab("TestCoach", [] {
    auto* root = engine::GameObject::Create("TestCoach");
    root->AddComponent<railroad::Wagon>()->length = 20;
    auto* c = root->AddComponent<CoachController>();
    c->_doorLeft = Mount(root->transform(), "DoorLeft", {-1.7f, 2.3f, 8});
    c->_doorRight = Mount(root->transform(), "DoorRight", {1.7f, 2.3f, 8});
    c->_rearView = Mount(root->transform(), "RearView", {0, 3.6f, -22});
    return root;
  });
}

// Options for one Load. The coach count becomes the selector's limit, so valid arguments for
// CoachAt run from 0 to coaches - 1, and with 0 there are none.
struct RigOptions {
  int coaches = 8;
  bool mounts = true;
  bool canvas = true;
  // Fixed trackside nodes beside the line, every 300 m from 300 m.
  int fixedNodes = 3;
};

// Load has to come before the accessors below: they go through TrainManager::Instance and rig_,
// which exist only once the Route scene has been built.
class CameraTest : public testing_support::EngineTest {
 protected:
  static constexpr int kNodeLayer = 9;
  static constexpr int kEnvironmentLayer = 8;

  // Screen size and key state are static in the engine, so both are set here to keep one test's
  // values from reaching the next.
  CameraTest() {
    engine::Screen::SetResolution(1920, 1080);
    engine::Input::ResetAll();
  }

  // Builds the scene, activates it and runs the first frame (the spawn events).
  void Load(RigOptions o = {}) {
    // The selection is static and has to be in place before the scene loads, because the train
    // spawns from it. Its types must match the models registered below, Wap7 and ICF, or no train
    // can be put together.
    TrainSelector::locomotiveType = LocomotiveType::Wap7;
    TrainSelector::coachType = TC::CoachType::ICF;
    TrainSelector::eogType = TC::EOGType::NONE;
    TrainSelector::coachLimit = o.coaches;
    engine::SceneManager::AddToBuild("Boot", [] {});
    // The builder runs when the scene loads and writes to rig_ through this, so the fixture must
    // still be alive then. The options are copied.
    engine::SceneManager::AddToBuild("Route", [this, o] {
      testing_support::BuildStraightRailway();

      auto loco = std::make_shared<LocomotiveModel>();
      loco->locomotive = LocoTemplate(o.mounts);
      loco->locomotiveType = LocomotiveType::Wap7;
      auto coach = std::make_shared<TC::CoachModel>();
      coach->coach = CoachTemplate();
      coach->coachType = TC::CoachType::ICF;
      auto* tm = engine::GameObject::Create("TrainManager")->AddComponent<TrainManager>();
      tm->Locomotives = {loco};
      tm->Coaches = {coach};
      // A fraction of the route's length: 0.25 of 2000 m.
      tm->trainPosition = 0.25f;  // 500 m along

      game::driving::CameraRigSetup setup;
      // Without a canvas the scene gets no event system either, and the setup's canvas field keeps
      // its default.
      if (o.canvas) {
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        setup.canvas = canvas;
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
      }
      setup.orbitCamera = engine::GameObject::Create("Main Camera");
      setup.orbitCamera->AddComponent<engine::Camera>();
      for (int i = 0; i < o.fixedNodes; ++i) {
        auto* node = engine::GameObject::Create("Node " + std::to_string(i));
        // All nodes share x 20 and height 5 and differ only along the track: i = 0, 1, 2 gives z
        // 300, 600, 900. The cinematic test relies on the shared x.
        node->transform()->SetPosition({20, 5, 300.0f * static_cast<float>(i + 1)});
        setup.nodes.push_back({node, 50.0f + static_cast<float>(i), true, true});
      }
      setup.nodeLayer = kNodeLayer;
      setup.environmentLayer = kEnvironmentLayer;
      // Built last, since the setup has to be complete when the rig reads it.
      rig_ = game::driving::BuildCameraRig(setup);
    });
    engine::SceneManager::LoadScene("Route");
    Step();
  }

  // Looked up through the singleton on each call instead of being cached, so the result stays
  // right after the engine restarts and a new scene loads.
  engine::Transform* LocoTransform() const {
    return TrainManager::Instance->Locomotive()->CurrentLocomotive()->transform();
  }
  kestovarstudio::Trains::Locomotive::ILocomotiveController* Parts() const {
    return TrainManager::Instance->Locomotive()->locomotiveController()->controller();
  }
  // Zero-based from the front: with 8 coaches, 4 is the middle one and 7 the rear.
  engine::Transform* CoachAt(int i) const {
    return TrainManager::Instance->Coach()->GetCoach().at(i)->transform();
  }
  DynamicCamera::DynamicCameraController* Controller() const { return Parts()->DcController.get(); }
  orbit_camera::SmoothOrbitCam* Orbit() const { return rig_.orbitCamera->GetComponent<orbit_camera::SmoothOrbitCam>(); }
  engine::Transform* Master() const { return rig_.masterCamera->transform(); }
  // The name is a path below the view, such as "CameraViews/CabinView". The result is null when
  // nothing is found there, so a test should assert it before use.
  engine::Button* ButtonAt(const std::string& name) const {
    auto* t = rig_.view->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
  }

  // The enabled cameras on active objects.
  static std::vector<engine::Camera*> OnCameras() { return engine::Camera::allCameras(); }

  // Refilled by each Load. After RestartEngine its pointers belong to the old scene until the next
  // Load.
  game::driving::CameraRig rig_;
};

}  // namespace camera_test
