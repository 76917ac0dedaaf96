/*
 * Owns the game objects and takes their components through Awake, OnEnable, Start, the per-frame
 * calls, OnDisable and OnDestroy. Activation awakes a component, adds it to the lists the frame
 * passes walk and queues its Start for RunStarts. Objects marked as constructing are held back
 * until ActivateTree clears the mark. Teardown has two steps: the last calls are made first, and
 * the memory goes later, after the raw pointers have left the lists. Callbacks can change objects
 * in the middle of a walk, so state is checked again after them and flags are set before them.
 */
#include "engine/core/ObjectLifecycle.h"

#include <algorithm>
#include <exception>

#include "engine/core/BuildScopes.h"
#include "engine/core/Debug.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Game code throws nothing across component boundaries; one that does is logged and the
// engine goes on with the next component.
template <class F>
void Guarded(const char* what, Component* c, F&& f) {
  // Only exceptions derived from std::exception are caught. The handler reads c after f has
  // thrown, so f must not free the component.
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogError(Str("[Engine] ", what, " of ", c->gameObject() ? c->gameObject()->name : std::string("?"),
                        " threw: ", e.what()));
  }
}

// Whether the component's class has its own body for a per-frame call (the base ones do
// nothing). GCC turns a member pointer bound to an object into the function that object's
// class runs; elsewhere every component counts as having all three.
struct Overrides {
  bool update = true, lateUpdate = true, fixedUpdate = true;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
Overrides OverridesOf(Component* c) {
  using Fn = void (*)(Component*);
  Overrides o;
  o.update = (Fn)(c->*(&Component::Update)) != (Fn)(&Component::Update);
  o.lateUpdate = (Fn)(c->*(&Component::LateUpdate)) != (Fn)(&Component::LateUpdate);
  o.fixedUpdate = (Fn)(c->*(&Component::FixedUpdate)) != (Fn)(&Component::FixedUpdate);
  return o;
}
#pragma GCC diagnostic pop
#else
Overrides OverridesOf(Component*) { return {}; }
#endif

// Parents come before their children in the result. No component callback runs during the walk, so
// the hierarchy holds still.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* t : go->transform()->children()) CollectSubtree(t->gameObject(), out);
}
}  // namespace

ObjectLifecycle::ObjectLifecycle(World& world) : world_(world) {}
ObjectLifecycle::~ObjectLifecycle() = default;

std::vector<GameObject*> ObjectLifecycle::Subtree(GameObject* go) {
  std::vector<GameObject*> all;
  CollectSubtree(go, all);
  return all;
}

bool ObjectLifecycle::IsConstructing(const GameObject* go) { return go->constructing_; }

// ---------------------------------------------------------------- objects

GameObject* ObjectLifecycle::NewObject(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
  BuildScopes& builds = world_.builds();
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  t->gameObject_ = raw;
  // The Transform counts as awoken and started from birth, which keeps it out of Awake, Start and
  // the per-frame lists.
  t->awoken_ = true;
  t->started_ = true;
  raw->transform_ = t.get();
  raw->components_.push_back(std::move(t));
  raw->ComponentsChanged();
  // A destroyed parent is treated like none: the object becomes a root of the creation scene.
  if (parent && parent->IsAlive()) {
    raw->transform_->parent_ = parent;
    GameObject::HierarchyChanged();
    parent->children_.push_back(raw->transform_);
    bool parentConstructing = parent->gameObject()->constructing_;
    raw->constructing_ = builds.building() || parentConstructing;
    // Only the top of a newly attached piece is noted. An object under a constructing parent is
    // reached through that parent when ActivateTree walks the subtree.
    if (builds.building() && !parentConstructing) builds.NoteAttached(raw);
  } else {
    raw->scene_ = world_.scenes().creationScene();
    raw->constructing_ = builds.building();
  }
  objects_.push_back(std::move(go));
  return raw;
}

std::vector<GameObject*> ObjectLifecycle::LiveObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& g : objects_)
    if (g->IsAlive() && !g->constructing_) out.push_back(g.get());
  return out;
}

std::vector<GameObject*> ObjectLifecycle::RootsOf(const Scene* s) const {
  std::vector<GameObject*> out;
  for (auto& g : objects_)
    if (g->IsAlive() && !g->transform_->parent_ && g->scene_ == s) out.push_back(g.get());
  return out;
}

void ObjectLifecycle::SetRootScene(GameObject* root, Scene* s) { root->scene_ = s; }

// ---------------------------------------------------------------- activation

void ObjectLifecycle::OnComponentAttached(GameObject* go, Component* c) {
  c->gameObject_ = go;
  // A component added to a constructing or inactive object only waits here; ActivateSubtree awakes
  // it when the object becomes active.
  if (go->constructing_ || !go->IsAlive() || !go->activeInHierarchy()) return;
  AwakeComponent(c);
  // Awake may have destroyed or disabled the component, so both are checked after it.
  if (c->IsAlive() && c->enabled_) EnableComponent(c);
}

// The flag keeps a component in the queue at most once. Entries are Refs because a component may
// be gone before its Start comes up; RunStarts drops those that read as null.
void ObjectLifecycle::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(Ref<Component>(c));
}

void ObjectLifecycle::AwakeComponent(Component* c) {
  if (c->awoken_ || !c->IsAlive()) return;
  // Set before Awake runs, so an Awake that sets off another activation of its own object cannot
  // be entered twice.
  c->awoken_ = true;
  // Joining the lists before Awake places this component ahead of those its Awake adds. The frame
  // passes still skip it until started_ is set.
  behaviours_.push_back(c);
  Overrides o = OverridesOf(c);
  if (o.update) updaters_.push_back(c);
  if (o.lateUpdate) lateUpdaters_.push_back(c);
  if (o.fixedUpdate) fixedUpdaters_.push_back(c);
  Guarded("Awake", c, [&] { c->Awake(); });
  if (c->IsAlive()) QueueStart(c);
}

void ObjectLifecycle::EnableComponent(Component* c) {
  if (!c->IsAlive() || c->onEnableCalled_) return;
  // The flag pairs the calls: OnEnable cannot repeat without an OnDisable between. Being set
  // first, it also lets an OnEnable that disables its own component get the matching OnDisable.
  c->onEnableCalled_ = true;
  Guarded("OnEnable", c, [&] { c->OnEnable(); });
}

void ObjectLifecycle::DisableComponent(Component* c) {
  // Being alive is not required here, because teardown calls this on components already marked
  // dead and they still need their OnDisable.
  if (!c->onEnableCalled_) return;
  c->onEnableCalled_ = false;
  Guarded("OnDisable", c, [&] { c->OnDisable(); });
}

void ObjectLifecycle::ActivateSubtree(GameObject* go) {
  if (!go->IsAlive()) return;
  // Components added during an Awake are awoken by AddComponent itself; index loop on purpose.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (!c->IsAlive()) continue;
    AwakeComponent(c);
    // A callback may have destroyed or deactivated the object; the remaining components and
    // children are then left alone.
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
    if (c->IsAlive() && c->enabled_) EnableComponent(c);
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
  }
  // Walks a copy, since callbacks can add or move children and that would invalidate iterators
  // into the real list.
  auto children = go->transform_->children_;
  for (Transform* t : children) {
    GameObject* child = t->gameObject();
    // A child that is itself switched off is skipped with everything below it, and is activated
    // when its own switch changes.
    if (child->IsAlive() && child->activeSelf_) ActivateSubtree(child);
  }
}

void ObjectLifecycle::DeactivateSubtree(GameObject* go) {
  for (auto& c : go->components_)
    if (c->IsAlive()) DisableComponent(c.get());
  auto children = go->transform_->children_;
  for (Transform* t : children)
    if (t->gameObject()->activeSelf_) DeactivateSubtree(t->gameObject());
}

void ObjectLifecycle::ActivateTree(GameObject* root) {
  // The mark is cleared over the whole tree before the first Awake, so that Awake already finds
  // the other objects through LiveObjects.
  for (GameObject* g : Subtree(root)) g->constructing_ = false;
  if (root->IsAlive() && root->activeInHierarchy()) ActivateSubtree(root);
}

void ObjectLifecycle::OnActiveChanged(GameObject* go, bool nowActive) {
  if (go->constructing_) return;
  if (nowActive) {
    ActivateSubtree(go);
  } else {
    DeactivateSubtree(go);
    // Deactivating an object stops routines, while disabling a single component in
    // OnEnabledChanged does not.
    world_.routines().StopAllUnder(go);
  }
}

void ObjectLifecycle::OnEnabledChanged(Component* c) {
  GameObject* go = c->gameObject_;
  // Before Awake, or under an inactive object, enabled_ is only stored; ActivateSubtree reads it
  // later.
  if (!go || go->constructing_ || !c->IsAlive() || !c->awoken_ || !go->activeInHierarchy()) return;
  if (c->enabled_) {
    EnableComponent(c);
    // A component awoken while disabled is normally still queued from its Awake, in which case
    // QueueStart does nothing.
    if (!c->started_) QueueStart(c);
  } else {
    DisableComponent(c);
  }
}

// ---------------------------------------------------------------- per frame

void ObjectLifecycle::RunStarts() {
  // The size is read again on each turn, so a Start queued by another Start still runs in this
  // pass. Indexes are used because the queue may reallocate.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c || c->started_) continue;
    if (c->gameObject_->constructing_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is not tried again next frame.
    c->started_ = true;
    Guarded("Start", c, [&] { c->Start(); });
  }
  // In place: components waiting on an inactive object stay queued frame after frame, and a
  // steady frame allocates nothing.
  size_t kept = 0;
  // Slides the waiting entries to the front in order. With A and C started and B and D waiting,
  // the queue A, B, C, D becomes B, D and is cut to 2.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (c && !c->started_) {
      if (kept != i) startQueue_[kept] = std::move(startQueue_[i]);
      ++kept;
    } else if (c) {
      c->startQueued_ = false;
    }
  }
  startQueue_.resize(kept);
}

// Calls `fn` on every started, enabled component of an active object, in awake order. Components
// awoken during the pass wait for the next one (the list only grows at its end).
template <class F>
void ObjectLifecycle::ForEachUpdating(const std::vector<Component*>& list, const char* what, F fn) {
  // The count is fixed up front and the list is indexed, because a callback may append to it and
  // move its storage. Dead components stay in memory until they are freed, so asking IsAlive is
  // valid.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->IsAlive() && c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy())
      Guarded(what, c, [&] { fn(c); });
  }
}

void ObjectLifecycle::RunUpdate() { ForEachUpdating(updaters_, "Update", [](Component* c) { c->Update(); }); }
void ObjectLifecycle::RunLateUpdate() {
  ForEachUpdating(lateUpdaters_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
}
void ObjectLifecycle::RunFixedUpdate() {
  ForEachUpdating(fixedUpdaters_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
}

// Focus and pause reach every enabled component, started or not.
void ObjectLifecycle::SendApplicationFocus(bool focus) {
  // Walks behaviours_ rather than the update lists, so classes without their own Update are
  // reached too.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->IsAlive() && c->isActiveAndEnabled())
      Guarded("OnApplicationFocus", c, [&] { c->OnApplicationFocus(focus); });
  }
}

void ObjectLifecycle::SendApplicationPause(bool paused) {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->IsAlive() && c->isActiveAndEnabled())
      Guarded("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); });
  }
}

// ---------------------------------------------------------------- teardown

void ObjectLifecycle::TearDownTree(GameObject* go, const std::unordered_set<const Object*>& toldAlready) {
  std::vector<GameObject*> all = Subtree(go);
  // OnDisable goes through the whole tree before the first OnDestroy, so no component is torn down
  // while another in the tree is still enabled.
  for (GameObject* g : all)
    for (auto& c : g->components_) DisableComponent(c.get());
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      // A component that never awoke gets no OnDestroy. The Transform must be left out by type,
      // since NewObject sets its awoken_ without an Awake.
      if (c->awoken_ && !dynamic_cast<Transform*>(c) && !toldAlready.count(c))
        Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
    }
  // Only the top is unhooked, because its parent may live on and would keep a pointer to freed
  // memory. Links inside the tree stay as they are.
  if (Transform* p = go->transform_->parent_) {
    auto& ch = p->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), go->transform_), ch.end());
    go->transform_->parent_ = nullptr;
    GameObject::HierarchyChanged();
  }
}

void ObjectLifecycle::TearDownComponent(Component* c) {
  DisableComponent(c);
  if (c->awoken_) Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
}

void ObjectLifecycle::FreeComponent(Component* c) {
  GameObject* go = c->gameObject_;
  // The raw pointers must leave these lists before the erase from components_ below, which frees
  // c.
  for (auto* list : {&behaviours_, &updaters_, &lateUpdaters_, &fixedUpdaters_})
    list->erase(std::remove(list->begin(), list->end(), c), list->end());
  auto& cs = go->components_;
  cs.erase(std::remove_if(cs.begin(), cs.end(), [c](auto& p) { return p.get() == c; }), cs.end());
  go->ComponentsChanged();
}

void ObjectLifecycle::FreeDead() {
  // The lists are cleaned first because the test reads the components, and freeing the objects
  // frees the components they own.
  for (auto* list : {&behaviours_, &updaters_, &lateUpdaters_, &fixedUpdaters_})
    list->erase(std::remove_if(list->begin(), list->end(), [](Component* c) { return !c->IsAlive(); }), list->end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& g) { return !g->IsAlive(); }),
                 objects_.end());
}

void ObjectLifecycle::DestroyAllRoots() {
  // Marking the roots is enough, since destroying an object takes its children with it. Nothing is
  // freed here.
  for (auto& g : objects_)
    if (g->IsAlive() && !g->transform_->parent_) world_.destroys().Mark(g.get());
}

}  // namespace engine
