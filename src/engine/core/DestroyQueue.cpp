#include "engine/core/DestroyQueue.h"

#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {

void DestroyQueue::Mark(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    for (GameObject* g : ObjectLifecycle::Subtree(go)) {
      g->MarkDead();
      for (auto& c : g->components()) c->MarkDead();
    }
    queue_.push_back(go);
    world_.routines().StopAllOfDead();
    return;
  }
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Debug::LogError(Str("[Engine] Destroying the Transform of ", t->gameObject()->name,
                        " is not allowed; destroy the GameObject instead."));
    return;
  }
  obj->MarkDead();
  queue_.push_back(obj);
  world_.routines().StopAllOfDead();
}

void DestroyQueue::MarkLater(Object* obj, float delay) {
  if (!obj || !obj->IsAlive()) return;
  if (delay <= 0) {
    Mark(obj);
    return;
  }
  delayed_.push_back({Ref<Object>(obj), world_.frame.time + delay});
}

void DestroyQueue::FireDelayed() {
  if (delayed_.empty()) return;
  auto list = std::move(delayed_);
  delayed_.clear();
  for (auto& d : list) {
    if (!d.target) continue;
    if (world_.frame.time + 1e-6 >= d.at) Mark(d.target.get());
    else delayed_.push_back(d);
  }
}

void DestroyQueue::Sweep() {
  ObjectLifecycle& objects = world_.objects();
  world_.routines().FreeStopped();  // their frames may refer to the objects freed below

  bool any = false;
  while (!queue_.empty()) {
    any = true;
    auto queue = std::move(queue_);
    queue_.clear();
    // A component destroyed on its own and then its object, in the same frame, is told once.
    std::unordered_set<const Object*> ownDestroy;
    for (Object* obj : queue)
      if (dynamic_cast<Component*>(obj)) ownDestroy.insert(obj);
    for (Object* obj : queue) {
      if (auto* go = dynamic_cast<GameObject*>(obj)) objects.TearDownTree(go, ownDestroy);
      else if (auto* c = dynamic_cast<Component*>(obj)) objects.TearDownComponent(c);
    }
    // Components removed on their own go now; their object lives on.
    for (Object* obj : queue)
      if (auto* c = dynamic_cast<Component*>(obj)) objects.FreeComponent(c);
  }
  if (any) objects.FreeDead();
  world_.scenes().ReleaseRetired();  // their objects were freed just above
}

}  // namespace engine
