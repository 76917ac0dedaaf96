// A small route scene for the driving-screen tests: a straight 2 km track, a TrainManager with
// one locomotive model (pantographs or not) and the real driving screen on top.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TestEngine.h"
#include "TestRailway.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/driving/audio/LocomotiveEngineAudio.h"
#include "game/driving/controls/DrivingScreen.h"
#include "game/driving/controls/HUDTrainStatus.h"
#include "game/driving/controls/HUDUIManager.h"
#include "game/driving/controls/StaticAPI.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/missions/MissionController.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/SpeedMonitor.h"
#include "kits/railroad/Spline.h"

namespace driving_test {

using kestovarstudio::Trains::Locomotive::LocomotiveController;

// Sets the pantograph-free flag of the next built template (kept simple: one model per scene).
inline engine::Prefab LocoTemplate(bool pantographs) {
  // Without pantographs both animator fields of the controller stay unset, and the driving screen
  // then shows its controls with no start-up panel.
  return engine::Prefab("TestLoco", [pantographs] {
    auto* root = engine::GameObject::Create("TestLoco");
    // Boards are expected to react to the locomotive and not to an untagged crate, so keep this
    // tag on the root, next to the collider.
    root->tag = "Loco";
    root->AddComponent<railroad::Locomotive>();
    root->AddComponent<engine::BoxCollider>()->size = {3, 4, 20};
    auto* c = root->AddComponent<LocomotiveController>();
    if (pantographs) {
      c->_FrontPantograph = engine::GameObject::Create("FrontPantograph", root->transform())->AddComponent<engine::Animator>();
      c->_RearPantograph = engine::GameObject::Create("RearPantograph", root->transform())->AddComponent<engine::Animator>();
    }
    // The engine audio and the connect source below are what engineSound() and connectSound()
    // read; both must be set for those helpers to work.
    c->_locomotiveEngineAudio = root->AddComponent<LocomotiveEngineAudio>();
    c->_trainSpeedMonitor = root->AddComponent<railroad::SpeedMonitor>();
    c->_pantographConnect = engine::GameObject::Create("Connect", root->transform())->AddComponent<engine::AudioSource>();
    return root;
  });
}

// Marks a mission scene: sets the controller's override at its creation, as missions do.
struct OverridePantographUi : engine::Component {
  // Does nothing when there is no controller yet, so the component has to be added after the
  // driving screen is built, as Load does.
  void Awake() override {
    if (TrainUiController::Instance) TrainUiController::Instance->overridePantographUI(true);
  }
};

// Kept an aggregate so that a test can name just what differs from the default scene, as in
// Load({.pantographs = false}).
struct SceneOptions {
  bool pantographs = true;
  bool overrideUi = false;
  // false: the scene offers no model for the selected (default Wap7) locomotive.
  bool locomotive = true;
  // false: the driving screen is built with a null light.
  bool sun = true;
};

// Base for tests on the real driving screen. The materials are made before the scene and held by
// the fixture, so a test can read back what the screen does to them. Call Load before using screen
// or the accessors built on it.
class DrivingTest : public testing_support::EngineTest {
 protected:
  DrivingTest() {
    engine::Screen::SetResolution(1920, 1080);
    engine::Input::ResetAll();
    flasher = engine::Material::Create("Flasher");
    marker = engine::Material::Create("Marker");
    tail = engine::Material::Create("Tail");
  }

  // Builds the scene, activates it and runs the first frame (every Start, the spawn events).
  void Load(SceneOptions o = {}) {
    engine::SceneManager::AddToBuild("Boot", [] {});
    // The options are captured by value because the stored builder must not depend on the lifetime
    // of Load's parameter.
    engine::SceneManager::AddToBuild("Route", [this, o] {
      testing_support::BuildStraightRailway();

      auto model = std::make_shared<LocomotiveModel>();
      model->locomotive = LocoTemplate(o.pantographs);
      // The model is still listed but under another type, so the lookup for Wap7 finds no match in
      // a list that is not empty.
      model->locomotiveType = o.locomotive ? LocomotiveType::Wap7 : LocomotiveType::Wdg;
      auto* tm = engine::GameObject::Create("TrainManager")->AddComponent<TrainManager>();
      tm->Locomotives = {model};
      tm->trainPosition = 0.25f;  // 500 m along

      engine::Ref<engine::Light> light;
      if (o.sun) light = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
      // The screen keeps the fixture's own materials, and light is still null here when the sun
      // option is off.
      screen = game::driving::BuildDrivingScreen({flasher, marker, tail, light, nullptr});
      // Has to follow BuildDrivingScreen, because the component looks for the controller's
      // Instance in its Awake.
      if (o.overrideUi) engine::GameObject::Create("Mission")->AddComponent<OverridePantographUi>();
    });
    engine::SceneManager::LoadScene("Route");
    Step();
  }

  TrainUiController* ctrl() { return screen.controller; }
  HUDUIManager* hud() { return screen.hud; }
  // Null when there is no manager or no spawned locomotive. The three helpers below use the result
  // without a check, so call them only in scenes that have a locomotive.
  railroad::Locomotive* loco() {
    auto l = TrainManager::Instance ? TrainManager::Instance->Locomotive() : nullptr;
    return l ? l->CurrentLocomotive().get() : nullptr;
  }
  LocomotiveController* parts() { return loco()->GetComponent<LocomotiveController>(); }
  bool engineSound() { return parts()->_locomotiveEngineAudio->isRunning(); }
  bool connectSound() { return parts()->_pantographConnect->isPlaying(); }
  // False both for an inactive object and for a path that finds nothing, so a misspelt path also
  // passes an expectation of false.
  static bool Visible(const char* path) {
    auto* go = engine::GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  // Null when either the object or its button is absent; Label works the same way for texts.
  static engine::Button* ButtonAt(const char* path) {
    auto* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }
  static engine::Text* Label(const char* path) {
    auto* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::Text>() : nullptr;
  }
  static engine::Color Emission(const std::shared_ptr<engine::Material>& m) { return m->GetColor("_EmissionColor"); }

  // Both buttons share the name PantographButton, so the parent in the path is what tells them
  // apart.
  static constexpr const char* kStartUpButton = "Canvas/StartUp/PantographButton";
  static constexpr const char* kControlsButton = "Canvas/Controls/PantographButton";

  std::shared_ptr<engine::Material> flasher, marker, tail;
  game::driving::DrivingScreen screen;
};

// Compares all four channels, alpha included, and a difference must stay below eps: with 0.02,
// 0.50 matches 0.51 but not 0.53.
inline bool Near(engine::Color a, engine::Color b, float eps = 0.02f) {
  return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps && std::abs(a.a - b.a) < eps;
}

}  // namespace driving_test
