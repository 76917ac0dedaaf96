/*
 * Creates scene tree nodes, switches them on and off, attaches components and looks objects up by
 * name or tag. Creation, activation changes and attached components are passed on to the object
 * registry reached through World::Get().objects(). Whether a node is active in the tree is cached
 * against one static version counter: a changed flag bumps it, and the next query works the answer
 * out again through the parents.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ObjectLifecycle.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string n) { name = std::move(n); }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateInternal(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
  return World::Get().objects().NewObject(std::move(name), parent, std::move(t));
}

// Asking the parent through activeInHierarchy refreshes each ancestor's cache on the way up, so a
// sibling queried later stops at the shared parent. When activeSelf_ is false the parents are not
// asked.
bool GameObject::WorkOutActiveInHierarchy() const {
  const Transform* p = transform_->parent_;
  activeCached_ = activeSelf_ && (!p || p->gameObject()->activeInHierarchy());
  activeVersion_ = hierarchyVersion_;
  return activeCached_;
}

void GameObject::SetActive(bool value) {
  if (!IsAlive()) return;
  bool was = activeInHierarchy();
  // Without this bump the query below would return the answer just cached for `was`. Under an
  // inactive parent the flag still changes, but both answers are false, so OnActiveChanged is not
  // called.
  if (activeSelf_ != value) HierarchyChanged();
  activeSelf_ = value;
  bool now = activeInHierarchy();
  if (was != now) World::Get().objects().OnActiveChanged(this, now);
}

Scene* GameObject::scene() const { return transform_->root()->gameObject()->scene_; }

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  ComponentsChanged();
  // Comes last, so the owner pointer, the list and the lookup version are already up to date for
  // whatever this call runs.
  World::Get().objects().OnComponentAttached(this, raw);
  return raw;
}

void GameObject::CollectInChildren(std::vector<GameObject*>& out, bool includeInactive) const {
  if (!IsAlive()) return;
  // Skipping the whole subtree loses nothing, since everything below an inactive object is
  // inactive too.
  if (!includeInactive && !activeInHierarchy()) return;
  out.push_back(const_cast<GameObject*>(this));
  for (Transform* t : transform_->children()) t->gameObject()->CollectInChildren(out, includeInactive);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  for (GameObject* g : World::Get().objects().LiveObjects()) {
    if (!g->activeInHierarchy()) continue;
    if (isPath) {
      if (g->transform()->parent()) continue;
      auto slash = nameOrPath.find('/');
      if (g->name != nameOrPath.substr(0, slash)) continue;
      // For "A/B/C" the root must be named "A" and "B/C" is searched below it. A missing or
      // inactive match moves on to the next root, which may share the name.
      if (Transform* t = g->transform()->Find(nameOrPath.substr(slash + 1)))
        if (t->gameObject()->activeInHierarchy()) return t->gameObject();
    } else if (g->name == nameOrPath) {
      return g;
    }
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* g : World::Get().objects().LiveObjects())
    if (g->activeInHierarchy() && g->tag == tag) out.push_back(g);
  return out;
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj || !obj->IsAlive()) return;
  World::Get().scenes().MoveToPersistent(obj);
}

namespace detail {
std::vector<GameObject*> LiveObjects() { return World::Get().objects().LiveObjects(); }
Transform* ParentOf(const Transform* t) { return t->parent(); }
GameObject* OwnerOf(const Transform* t) { return t->gameObject(); }
}  // namespace detail

}  // namespace engine
