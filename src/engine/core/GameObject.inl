// Template members of GameObject, and the object searches. Included from GameObject.h.
#pragma once

#include "engine/core/Component.h"

namespace engine {

namespace detail {
// Every game object not yet freed, in creation order (destroyed-but-not-freed ones excluded).
std::vector<GameObject*> LiveObjects();
// Tree walking without needing Transform's definition here, so that any of the object-model
// headers can be included first.
Transform* ParentOf(const Transform* t);
GameObject* OwnerOf(const Transform* t);
}  // namespace detail

template <class T>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
  static_assert(std::is_base_of_v<Transform, T>);
  return CreateInternal(std::move(name), parent, std::make_unique<T>());
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  const std::type_info* type = &typeid(T);
  for (const Lookup& l : lookups_)
    if (l.type == type && l.version == componentsVersion_ && (!l.component || l.component->IsAlive()))
      return static_cast<T*>(l.found);
  T* found = nullptr;
  Component* holder = nullptr;
  for (auto& c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        holder = c.get();
        break;
      }
  Lookup& slot = lookups_[nextLookup_++ % lookups_.size()];
  slot.type = type;
  slot.found = found;
  slot.component = holder;
  slot.version = componentsVersion_;
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<GameObject*> all;
  CollectInChildren(all, includeInactive);
  for (GameObject* g : all)
    if (T* t = g->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<GameObject*> all;
  CollectInChildren(all, includeInactive);
  std::vector<T*> out;
  for (GameObject* g : all)
    for (T* t : g->GetComponents<T>()) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = detail::ParentOf(t))
    if (T* c = detail::OwnerOf(t)->template GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  for (GameObject* g : detail::LiveObjects()) {
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (T* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* g : detail::LiveObjects()) {
    if (!includeInactive && !g->activeInHierarchy()) continue;
    for (T* t : g->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine

#include "engine/core/Transform.h"
