/*
 * Keeps inactive cards in a queue and lends them out as active ones. Get clears destroyed entries,
 * has AddSlots make what is lacking, then takes cards from the front; ReturnToPool puts them at
 * the back. A card is either queued or with the caller, so the caller's list is emptied once its
 * cards are back.
 */
#include "game/flow/store/ObjectPooling.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

ObjectPooling::ObjectPooling(engine::Prefab prefab, engine::Transform* parent)
    : _prefab(std::move(prefab)), _parent(parent) {}

std::vector<engine::Ref<DLCComponent>> ObjectPooling::Get(int qty) {
  std::vector<engine::Ref<DLCComponent>> taken;
  if (qty <= 0) return taken;
  // A card destroyed with its scene object would otherwise count as queued and be handed out dead.
  DropDestroyed();
  // With 3 queued and qty 5, AddSlots(2) runs. If it stops early, the loop below meets an empty
  // queue and the list comes back shorter than asked.
  if (static_cast<int>(slots.size()) < qty) AddSlots(qty - static_cast<int>(slots.size()));
  for (int i = 0; i < qty; ++i) {
    if (slots.empty()) {
      engine::Debug::LogError("Pool ran out of objects!");
      break;
    }
    engine::Ref<DLCComponent> card = slots.front();
    slots.pop_front();
    if (!card) continue;
    card->transform()->SetParent(_parent.get(), false);
    card->transform()->SetAsFirstSibling();
    card->gameObject()->SetActive(true);
    taken.push_back(card);
  }
  return taken;
}

void ObjectPooling::AddSlots(int qty) {
  for (int i = 0; i < qty; ++i) {
    engine::GameObject* copy = engine::Instantiate(_prefab);
    if (!copy) return;
    DLCComponent* card = copy->GetComponent<DLCComponent>();
    if (!card) {
      engine::Debug::LogError("The card template " + _prefab.name() + " has no DLCComponent");
      // This copy has nothing to queue, so it is destroyed instead of staying in the scene;
      // further copies of the same template would fail alike.
      engine::Destroy(copy);
      return;
    }
    copy->SetActive(false);
    slots.push_back(card);
  }
}

void ObjectPooling::ReturnToPool(std::vector<engine::Ref<DLCComponent>>& components) {
  if (components.empty()) return;
  for (auto& card : components) {
    if (!card) continue;
    card->gameObject()->SetActive(false);
    slots.push_back(card);
  }
  components.clear();
}

int ObjectPooling::queued() const {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const auto& c) { return bool(c); }));
}

void ObjectPooling::DropDestroyed() {
  slots.erase(std::remove_if(slots.begin(), slots.end(), [](const auto& c) { return !c; }), slots.end());
}
