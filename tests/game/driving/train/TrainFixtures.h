// Small vehicle templates and a scene holder for the train assembly tests.
#pragma once

#include <memory>
#include <string>

#include "TestEngine.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "game/driving/train/CoachController.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/LocomotiveModel.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

namespace train_test {

namespace TC = kestovarstudio::Trains::Coach;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

// A locomotive template with the kit locomotive, a LocomotiveController and, when asked, two
// pantograph animators.
inline engine::Prefab LocoTemplate(const std::string& name, bool pantographs = true) {
  // The lambda captures by value because it runs later, after the arguments are gone. Each run
  // creates a fresh object tree.
  return engine::Prefab(name, [name, pantographs] {
    auto* root = engine::GameObject::Create(name);
    root->tag = "Loco";
    root->AddComponent<railroad::Locomotive>();
    auto* c = root->AddComponent<LocomotiveController>();
    if (pantographs) {
      // Both animators sit on children of the root, so they share its lifetime. With `pantographs`
      // false the controller's two fields are left untouched.
      c->_FrontPantograph = engine::GameObject::Create("FrontPantograph", root->transform())->AddComponent<engine::Animator>();
      c->_RearPantograph = engine::GameObject::Create("RearPantograph", root->transform())->AddComponent<engine::Animator>();
    }
    return root;
  });
}

// A wagon template; `withController` false leaves out the CoachController.
inline engine::Prefab WagonTemplate(const std::string& name, bool withController = true, float length = 20.0f) {
  return engine::Prefab(name, [name, withController, length] {
    auto* root = engine::GameObject::Create(name);
    // Sets the wagon's length, which makes the size of a test rake predictable.
    root->AddComponent<railroad::Wagon>()->length = length;
    if (withController) root->AddComponent<CoachController>();
    return root;
  });
}

// Wraps a template in a catalogue entry. `locomotiveType` is what a test selects by; the name also
// becomes the name of the built object.
inline std::shared_ptr<LocomotiveModel> LocoModel(LocomotiveType type, const std::string& name, bool pantographs = true) {
  auto m = std::make_shared<LocomotiveModel>();
  m->locomotiveName = name;
  m->locomotive = LocoTemplate(name, pantographs);
  m->locomotiveType = type;
  return m;
}

// An ordinary coach is described by a coach type with EOGType::NONE, and a generator car the other
// way round, with CoachType::NONE. The wagon length stays at the template's default of 20.
inline std::shared_ptr<TC::CoachModel> CoachModelOf(TC::CoachType coach, TC::EOGType eog, const std::string& name,
                                                    bool withController = true) {
  auto m = std::make_shared<TC::CoachModel>();
  m->coachName = name;
  m->coach = WagonTemplate(name, withController);
  m->coachType = coach;
  m->eogType = eog;
  return m;
}

class TrainTest : public testing_support::EngineTest {
 protected:
  // Builds and activates a scene holding the managers `build` creates.
  void LoadScene(std::function<void()> build) {
    // An empty scene to switch to, so a test can unload "Route" and see what is left. "Route"
    // keeps `build` and runs it again at each load, so anything the lambda captures by reference
    // must outlive the last load.
    engine::SceneManager::AddToBuild("Boot", [] {});
    engine::SceneManager::AddToBuild("Route", std::move(build));
    engine::SceneManager::LoadScene("Route");
  }

  // The lists are filled in after AddComponent returns, which works because the manager builds its
  // train later, when the scene is activated. The same gap lets a caller set the track index and
  // position on the returned pointer. That pointer owns nothing and dangles once the scene is
  // unloaded.
  static TrainManager* AddManager(LocomotiveModelList locos, CoachModelList coaches) {
    auto* m = engine::GameObject::Create("TrainManager")->AddComponent<TrainManager>();
    m->Locomotives = std::move(locos);
    m->Coaches = std::move(coaches);
    return m;
  }
};

}  // namespace train_test
