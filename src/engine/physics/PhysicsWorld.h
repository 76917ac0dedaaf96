// PhysicsWorld: the per-engine registry of enabled colliders and the trigger contacts between
// them. Colliders register themselves; Physics and LayerMask read it. Not for game code.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  static PhysicsWorld& Get();

  void Add(Collider* c);
  void Remove(Collider* c);
  // Trigger detection for one physics step.
  void Step();
  // Enabled colliders on active objects, in the order they were enabled.
  std::vector<Collider*> Active() const;

  bool queriesHitTriggers = true;
  std::array<std::string, 32> layerNames;

 private:
  struct Contact {
    Ref<Collider> a, b;
  };
  std::vector<Ref<Collider>> colliders_;
  std::map<std::pair<long long, long long>, Contact> contacts_;
  Engine* engine_ = nullptr;
  Engine::HookId hook_ = -1;
};

}  // namespace engine
