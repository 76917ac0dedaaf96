// The card pool of the store's selection screen: cards are made once and reused for every
// catalogue opened in a visit, so only a shortfall is ever instantiated.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/flow/store/DLCComponent.h"

class ObjectPooling {
 public:
  // `prefab` is a template whose root carries a DLCComponent.
  ObjectPooling(engine::Prefab prefab, engine::Transform* parent);

  // `qty` cards, taken in queue order after topping the queue up. Each is put under the parent
  // (keeping its local placement) as its first child and activated, so the last card taken shows
  // on top.
  std::vector<engine::Ref<DLCComponent>> Get(int qty);
  // Instantiates `qty` cards at the scene root, inactive, and queues them.
  void AddSlots(int qty);
  // Deactivates and queues again every card of the list that still exists, then empties it.
  void ReturnToPool(std::vector<engine::Ref<DLCComponent>>& components);

  // Cards waiting in the queue (destroyed ones not counted).
  int queued() const;

 private:
  void DropDestroyed();

  engine::Prefab _prefab;
  engine::Ref<engine::Transform> _parent;
  std::deque<engine::Ref<DLCComponent>> slots;
};
