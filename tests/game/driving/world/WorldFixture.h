// A small route scene for the track-side tests: a straight 2 km track with the player's train
// (a TrainManager with one locomotive model), a message banner template, an XP display and a
// trip-end panel. The locomotive's own motion is switched off, so a test sets its speed and
// moves it by hand; physics triggers see it wherever it is put.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TestEngine.h"
#include "TestRailway.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/core/economy/XpManager.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/gameover/GameOverManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"

namespace world_test {

inline engine::Prefab LocoTemplate() {
  return engine::Prefab("TestLoco", [] {
    auto* root = engine::GameObject::Create("TestLoco");
    root->tag = "Loco";
    root->AddComponent<railroad::Locomotive>();
    root->AddComponent<engine::BoxCollider>()->size = {3, 4, 20};
    return root;
  });
}

class WorldTest : public testing_support::EngineTest {
 protected:
  WorldTest() {
    engine::Resources::Register(Message::kTemplateName, [] {
      auto* root = engine::GameObject::Create("Message");
      auto* m = root->AddComponent<Message>();
      m->alertHeading = engine::GameObject::Create("Heading", root->transform())->AddComponent<engine::Text>();
      m->alertDesc = engine::GameObject::Create("Desc", root->transform())->AddComponent<engine::Text>();
      return root;
    });
  }

  // Builds the scene (the train and the services, then `extra`), activates it and runs the
  // first frame. With `train` false the scene has no TrainManager.
  void Load(std::function<void()> extra = {}, bool train = true) {
    engine::SceneManager::AddToBuild("Boot", [] {});
    engine::SceneManager::AddToBuild("Route", [extra, train] {
      testing_support::BuildStraightRailway();
      if (train) {
        auto model = std::make_shared<LocomotiveModel>();
        model->locomotive = LocoTemplate();
        model->locomotiveType = LocomotiveType::Wap7;
        auto* tm = engine::GameObject::Create("TrainManager")->AddComponent<TrainManager>();
        tm->Locomotives = {model};
        tm->trainPosition = 0.25f;
      }
      engine::GameObject::Create("XP")->AddComponent<XpManager>();
      engine::GameObject::Create("GameOver")->AddComponent<GameOverManager>();
      if (extra) extra();
    });
    engine::SceneManager::LoadScene("Route");
    Step();
    if (auto* l = loco()) l->SetEnabled(false);  // the tests drive it by hand
  }

  railroad::Locomotive* loco() {
    auto l = TrainManager::Instance ? TrainManager::Instance->Locomotive() : nullptr;
    return l ? l->CurrentLocomotive().get() : nullptr;
  }

  // A trigger box of 10 x 8 x 20 m at `z` along the track, carrying T.
  template <class T>
  static T* Volume(const std::string& name, float z) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition({0, 0, z});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = {10, 8, 20};
    box->center = {0, 4, 0};
    box->isTrigger = true;
    return go->AddComponent<T>();
  }

  // A solid vehicle body with `tag`, parked far from every volume.
  static engine::GameObject* Vehicle(const std::string& name, const std::string& tag) {
    auto* go = engine::GameObject::Create(name);
    go->tag = tag;
    go->transform()->SetPosition({0, 0, -5000});
    go->AddComponent<engine::BoxCollider>()->size = {3, 4, 20};
    return go;
  }

  // Puts `go` at `z` along the track and runs one frame (one physics step).
  void MoveTo(engine::GameObject* go, float z) {
    go->transform()->SetPosition({0, 0, z});
    Step();
  }
  void MoveLocoTo(float z) { MoveTo(loco()->gameObject(), z); }

  static Message* banner() { return Popup<Message>::instance.get(); }
  static std::string BannerText() { return banner() ? banner()->alertDesc->text : ""; }
  static const std::vector<GameOverManager::Shown>& TripEnds() { return GameOverManager::instance->shown(); }
};

}  // namespace world_test
