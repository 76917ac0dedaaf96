// Internal: Destroy, now and after a delay. Marking is at once (Refs read empty, no more
// updates); the teardown (OnDisable, OnDestroy) and the free come at the frame's end, in Sweep.
#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Object;
class World;

class DestroyQueue {
 public:
  explicit DestroyQueue(World& world) : world_(world) {}

  // Marks `obj` (an object with everything below it, or one component) and queues it.
  void Mark(Object* obj);
  // Marks after `delaySeconds` of scaled time (at once when not positive).
  void MarkLater(Object* obj, float delaySeconds);
  // Marks the delayed ones that have fallen due.
  void FireDelayed();
  // Tears down and frees what was marked, and what that teardown marks in turn.
  void Sweep();

 private:
  struct Delayed {
    Ref<Object> target;
    double at;
  };
  World& world_;
  std::vector<Object*> queue_;
  std::vector<Delayed> delayed_;
};

}  // namespace engine
