// The AI traffic of a route: stop points and trigger volumes that release, remove or announce
// the AI trains, and the scene's records of the AI trains it may run. The AI trains themselves
// are kit locomotives the scene sets up (tagged "Traffic"); these components only switch them
// on and react to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine
namespace railroad {
class Locomotive;
}

// A stop point: the player is told to stop; once the player's train stands still while
// something is inside the volume, the AI train is switched on (once per scene).
class RailwayAiTrafficController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ActivateAiTrain;
  bool activated = false;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
};

// A tag trigger: a collider tagged `targetTag` entering removes and/or switches on `target`
// and raises ShowMessage, in that order.
class AITrafficManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  bool destroyTarget = false;
  bool enableTarget = false;
  bool showMessage = false;
  std::string targetTag;
  engine::SceneEvent<> ShowMessage;  // bound in the scene (usually to ShowMess)

  // "Message" / "OVERTAKING AHEAD!" for 2.4 s.
  void ShowMess();
  // "Message" / msg for 2.4 s.
  void ShowMessages(const std::string& msg);

  void OnTriggerEnter(engine::Collider* other) override;
};

// One AI train the scene may run, with the materials its livery goes on.
class AITrafficDatabase {
 public:
  std::string trainName;
  engine::Ref<railroad::Locomotive> locomotive;
  std::shared_ptr<engine::Material> locomotiveMat;
  std::shared_ptr<engine::Material> coachMat;

  // Sets the main texture of both materials (a missing material is skipped).
  void ApplyTexture(std::shared_ptr<engine::Texture2D> locomotiveTexture, std::shared_ptr<engine::Texture2D> coachTexture);
};

class AITrafficTrainModle {
 public:
  std::vector<std::shared_ptr<AITrafficDatabase>> aiTrafficTrain;
  std::int32_t lastRandomIndex = -1;

  // Entry `index`, or null when it is negative or past the end.
  std::shared_ptr<AITrafficDatabase> GetAITrafficTrain(int index) const;
  // Null for an empty list, the only entry for a list of one, else a random entry other than
  // the one picked last time.
  std::shared_ptr<AITrafficDatabase> GetRandomAITrafficTrain();
};

class AiTrafficTrainManager : public engine::Component {
 public:
  std::shared_ptr<AITrafficTrainModle> trains;
  std::shared_ptr<AITrafficDatabase> currentAiTrafficTrain;

  // The first manager awoken in the scene; a later one keeps running without it.
  static engine::Ref<AiTrafficTrainManager> Instance;

  // "Message" / "OVERTAKING AHEAD!" for 2.4 s.
  void ShowMessage();

  void Awake() override;
  void OnDestroy() override;
};

// Marks the scene's traffic set-up; it has no behaviour.
class initializeTraffic : public engine::Component {};
