#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
World* g_world = nullptr;

template <class F>
void Guarded(const char* what, Component* c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogError(Str("[Engine] ", what, " of ", c->gameObject() ? c->gameObject()->name : std::string("?"),
                        " threw: ", e.what()));
  }
}

void CancelChain(Routine::Handle h) {
  while (h) {
    auto& p = h.promise();
    if (p.operation && !p.operation->IsDone()) p.operation->Cancel();
    h = (p.waitKind == detail::WaitKind::Nested) ? p.child : Routine::Handle{};
  }
}

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* t : go->transform()->children()) CollectSubtree(t->gameObject(), out);
}
}  // namespace

World::World(Engine& e) : engine(e) {
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->loaded_ = true;
  persistent_->handle_ = ++nextSceneHandle_;
  auto initial = std::make_unique<Scene>();
  initial->name_ = "";
  initial->loaded_ = true;
  initial->handle_ = ++nextSceneHandle_;
  activeScene_ = initial.get();
  scenes_.push_back(std::move(initial));
  g_world = this;
}

World::~World() {
  DestroyEverything();
  if (g_world == this) g_world = nullptr;
}

World& World::Get() {
  if (!g_world) {
    std::fprintf(stderr, "engine: no engine is running\n");
    std::abort();
  }
  return *g_world;
}
World* World::TryGet() { return g_world; }

// ---------------------------------------------------------------- objects

GameObject* World::NewObject(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  t->gameObject_ = raw;
  t->awoken_ = true;
  t->started_ = true;
  raw->transform_ = t.get();
  raw->components_.push_back(std::move(t));
  if (parent && parent->IsAlive()) {
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
    bool parentConstructing = parent->gameObject()->constructing_;
    raw->constructing_ = building() || parentConstructing;
    if (building() && !parentConstructing) NoteAttached(raw);
  } else {
    raw->scene_ = creationScene();
    raw->constructing_ = building();
  }
  objects_.push_back(std::move(go));
  return raw;
}

void World::OnComponentAttached(GameObject* go, Component* c) {
  c->gameObject_ = go;
  if (go->constructing_ || !go->IsAlive() || !go->activeInHierarchy()) return;
  AwakeComponent(c);
  if (c->IsAlive() && c->enabled_) EnableComponent(c);
}

void World::AwakeComponent(Component* c) {
  if (c->awoken_ || !c->IsAlive()) return;
  c->awoken_ = true;
  behaviours_.push_back(c);
  Guarded("Awake", c, [&] { c->Awake(); });
  if (c->IsAlive() && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.push_back(Ref<Component>(c));
  }
}

void World::EnableComponent(Component* c) {
  if (!c->IsAlive() || c->onEnableCalled_) return;
  c->onEnableCalled_ = true;
  Guarded("OnEnable", c, [&] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
  if (!c->onEnableCalled_) return;
  c->onEnableCalled_ = false;
  Guarded("OnDisable", c, [&] { c->OnDisable(); });
}

void World::ActivateSubtree(GameObject* go) {
  if (!go->IsAlive()) return;
  // Components added during an Awake are awoken by AddComponent itself; index loop on purpose.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (!c->IsAlive()) continue;
    AwakeComponent(c);
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
    if (c->IsAlive() && c->enabled_) EnableComponent(c);
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
  }
  auto children = go->transform_->children_;
  for (Transform* t : children) {
    GameObject* child = t->gameObject();
    if (child->IsAlive() && child->activeSelf_) ActivateSubtree(child);
  }
}

void World::DeactivateSubtree(GameObject* go) {
  for (auto& c : go->components_)
    if (c->IsAlive()) DisableComponent(c.get());
  auto children = go->transform_->children_;
  for (Transform* t : children)
    if (t->gameObject()->activeSelf_) DeactivateSubtree(t->gameObject());
}

void World::ActivateTree(GameObject* root) {
  std::vector<GameObject*> all;
  CollectSubtree(root, all);
  for (GameObject* g : all) g->constructing_ = false;
  if (root->IsAlive() && root->activeInHierarchy()) ActivateSubtree(root);
}

void World::OnActiveChanged(GameObject* go, bool nowActive) {
  if (go->constructing_) return;
  if (nowActive) {
    ActivateSubtree(go);
  } else {
    DeactivateSubtree(go);
    StopRoutinesUnder(go);
  }
}

void World::OnEnabledChanged(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go || go->constructing_ || !c->IsAlive() || !c->awoken_ || !go->activeInHierarchy()) return;
  if (c->enabled_) {
    EnableComponent(c);
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(Ref<Component>(c));
    }
  } else {
    DisableComponent(c);
  }
}

void World::MarkDestroyed(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    std::vector<GameObject*> all;
    CollectSubtree(go, all);
    for (GameObject* g : all) {
      g->MarkDead();
      for (auto& c : g->components_) c->MarkDead();
    }
    destroyQueue_.push_back(go);
    StopRoutinesOfDead();
    return;
  }
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Debug::LogError(Str("[Engine] Destroying the Transform of ", t->gameObject()->name,
                        " is not allowed; destroy the GameObject instead."));
    return;
  }
  obj->MarkDead();
  destroyQueue_.push_back(obj);
  StopRoutinesOfDead();
}

// Stops at once (cancelling what they wait on) the routines whose owner was just destroyed;
// their frames are freed at the next safe point.
void World::StopRoutinesOfDead() {
  for (auto& s : routines_)
    if (!s->stopped && !s->owner) {
      s->stopped = true;
      if (s->root && !s->root.done()) CancelChain(s->root);
    }
}

void World::DestroyLater(Object* obj, float delay) {
  if (!obj || !obj->IsAlive()) return;
  if (delay <= 0) {
    MarkDestroyed(obj);
    return;
  }
  delayed_.push_back({Ref<Object>(obj), time + delay});
}

void World::FireDelayedDestroys() {
  if (delayed_.empty()) return;
  auto list = std::move(delayed_);
  delayed_.clear();
  for (auto& d : list) {
    if (!d.target) continue;
    if (time + 1e-6 >= d.at) MarkDestroyed(d.target.get());
    else delayed_.push_back(d);
  }
}

void World::SweepDestroyed() {
  // Stop and free the routines of dead owners first: their frames may refer to the objects.
  for (auto& s : routines_)
    if (!s->owner) s->stopped = true;
  if (!resuming_) {
    std::vector<std::unique_ptr<RoutineSlot>> keep;
    for (auto& s : routines_) {
      if (s->stopped || s->root.done()) DestroyRoutineFrames(*s);
      else keep.push_back(std::move(s));
    }
    routines_ = std::move(keep);
  }

  bool any = false;
  while (!destroyQueue_.empty()) {
    any = true;
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // A component destroyed on its own and then its object, in the same frame, is told once.
    std::unordered_set<Object*> ownDestroy;
    for (Object* obj : queue)
      if (dynamic_cast<Component*>(obj)) ownDestroy.insert(obj);
    for (Object* obj : queue) {
      if (auto* go = dynamic_cast<GameObject*>(obj)) {
        std::vector<GameObject*> all;
        CollectSubtree(go, all);
        for (GameObject* g : all)
          for (auto& c : g->components_) DisableComponent(c.get());
        for (GameObject* g : all)
          for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_ && !dynamic_cast<Transform*>(c) && !ownDestroy.count(c))
              Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
          }
        if (Transform* p = go->transform_->parent_) {
          auto& ch = p->children_;
          ch.erase(std::remove(ch.begin(), ch.end(), go->transform_), ch.end());
          go->transform_->parent_ = nullptr;
        }
      } else if (auto* c = dynamic_cast<Component*>(obj)) {
        DisableComponent(c);
        if (c->awoken_) Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
      }
    }
    // Free components removed on their own (their object lives on).
    for (Object* obj : queue) {
      if (auto* c = dynamic_cast<Component*>(obj)) {
        GameObject* go = c->gameObject_;
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), c), behaviours_.end());
        auto& cs = go->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [c](auto& p) { return p.get() == c; }), cs.end());
      }
    }
  }
  if (!any) {
    if (destroyQueue_.empty()) retiredScenes_.clear();
    return;
  }
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), [](Component* c) { return !c->IsAlive(); }),
                    behaviours_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& g) { return !g->IsAlive(); }), objects_.end());
  retiredScenes_.clear();  // their objects were freed just above
}

std::vector<GameObject*> World::LiveObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& g : objects_)
    if (g->IsAlive() && !g->constructing_) out.push_back(g.get());
  return out;
}

void World::DestroyEverything() {
  destroyingEverything_ = true;
  if (pending_ && pending_->built) {
    for (GameObject* r : RootsOf(pending_->built.get())) MarkDestroyed(r);
    DiscardAttached(pending_->built.get());
  }
  for (auto& g : objects_)
    if (g->IsAlive() && !g->transform_->parent_) MarkDestroyed(g.get());
  SweepDestroyed();
  for (auto& s : routines_) DestroyRoutineFrames(*s);
  routines_.clear();
  pending_.reset();
}

// ---------------------------------------------------------------- build scopes

void World::BeginBuild(Scene* target) {
  ++buildDepth_;
  buildTargets_.push_back(target);
}

void World::EndBuild() {
  --buildDepth_;
  buildTargets_.pop_back();
}

void World::NoteAttached(GameObject* go) {
  attached_.push_back({Ref<GameObject>(go), buildTargets_.empty() ? nullptr : buildTargets_.front()});
}

void World::ActivateAttached(Scene* target) {
  std::vector<GameObject*> due;
  std::vector<Attached> keep;
  for (auto& a : attached_) {
    if (!a.go) continue;
    if (a.target == target) due.push_back(a.go.get());
    else keep.push_back(a);
  }
  attached_ = std::move(keep);
  for (GameObject* go : due) {
    Transform* p = go->transform_->parent_;
    if (go->IsAlive() && go->constructing_ && p && !p->gameObject()->constructing_) ActivateTree(go);
  }
}

void World::DiscardAttached(Scene* target) {
  std::vector<Attached> keep;
  for (auto& a : attached_) {
    if (!a.go) continue;
    if (a.target == target) MarkDestroyed(a.go.get());
    else keep.push_back(a);
  }
  attached_ = std::move(keep);
}

Scene* World::creationScene() const {
  for (auto it = buildTargets_.rbegin(); it != buildTargets_.rend(); ++it)
    if (*it) return *it;
  return activeScene_;
}

// ---------------------------------------------------------------- per-frame lifecycle

void World::RunStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c || c->started_) continue;
    if (c->gameObject_->constructing_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guarded("Start", c, [&] { c->Start(); });
  }
  std::vector<Ref<Component>> keep;
  for (auto& r : startQueue_) {
    Component* c = r.get();
    if (c && !c->started_) keep.push_back(r);
    else if (c) c->startQueued_ = false;
  }
  startQueue_ = std::move(keep);
}

// Calls `fn` on every started, enabled component of an active object, in awake order. Components
// awoken during the pass wait for the next one (the list only grows at its end).
template <class F>
void World::ForEachUpdating(const std::vector<Component*>& list, const char* what, F fn) {
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->IsAlive() && c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy())
      Guarded(what, c, [&] { fn(c); });
  }
}

void World::RunUpdate() { ForEachUpdating(behaviours_, "Update", [](Component* c) { c->Update(); }); }
void World::RunLateUpdate() { ForEachUpdating(behaviours_, "LateUpdate", [](Component* c) { c->LateUpdate(); }); }
void World::RunFixedUpdate() { ForEachUpdating(behaviours_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); }); }

// Focus and pause reach every enabled component, started or not.
void World::SendApplicationFocus(bool focus) {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->IsAlive() && c->isActiveAndEnabled()) Guarded("OnApplicationFocus", c, [&] { c->OnApplicationFocus(focus); });
  }
}

void World::SendApplicationPause(bool paused) {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->IsAlive() && c->isActiveAndEnabled()) Guarded("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); });
  }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner || !owner->IsAlive() || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy()) {
    Debug::LogWarning(Str("[Engine] Routine couldn't be started because the game object '",
                          owner && owner->gameObject_ ? owner->gameObject_->name : std::string("?"), "' is inactive!"));
    return {};
  }
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = ++nextRoutineId_;
  slot->owner = Ref<Component>(owner);
  slot->ownerRaw = owner;
  slot->root = r.release();
  RoutineSlot* raw = slot.get();
  routines_.push_back(std::move(slot));
  bool wasResuming = resuming_;
  resuming_ = true;
  Advance(*raw, false, true);
  resuming_ = wasResuming;
  RoutineHandle h{raw->id};
  if (!resuming_) {
    // Free what finished at once (a routine with no wait at all).
    for (auto it = routines_.begin(); it != routines_.end();) {
      if ((*it)->root.done() || (*it)->stopped) {
        DestroyRoutineFrames(**it);
        it = routines_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return h;
}


void World::StopRoutine(RoutineHandle h) {
  if (!h) return;
  for (auto& s : routines_)
    if (s->id == h.id && !s->stopped) {
      s->stopped = true;
      if (!s->root.done()) CancelChain(s->root);
    }
}

void World::StopRoutinesOf(Component* owner) {
  for (auto& s : routines_)
    if (s->ownerRaw == owner && !s->stopped) {
      s->stopped = true;
      if (!s->root.done()) CancelChain(s->root);
    }
}

void World::StopRoutinesUnder(GameObject* root) {
  for (auto& s : routines_) {
    if (s->stopped) continue;
    Component* o = s->owner.get();
    if (!o) continue;
    if (o->gameObject_ == root || o->gameObject_->transform()->IsChildOf(root->transform())) {
      s->stopped = true;
      if (!s->root.done()) CancelChain(s->root);
    }
  }
}

bool World::IsRoutineRunning(RoutineHandle h) const {
  for (auto& s : routines_)
    if (s->id == h.id) return !s->stopped && !s->root.done();
  return false;
}

void World::DestroyRoutineFrames(RoutineSlot& s) {
  if (s.root) {
    if (!s.root.done()) CancelChain(s.root);
    s.root.destroy();
    s.root = {};
  }
}

bool World::Ready(Routine::promise_type& p, bool eof, bool immediate) const {
  using detail::WaitKind;
  constexpr double eps = 1e-6;
  switch (p.waitKind) {
    case WaitKind::None: return immediate;
    case WaitKind::Nested: return !p.child || p.child.done();
    default: break;
  }
  if (frameCount <= p.waitFromFrame) return false;
  switch (p.waitKind) {
    case WaitKind::NextFrame: return !eof;
    case WaitKind::EndOfFrame: return eof;
    case WaitKind::Scaled: return !eof && time + eps >= p.waitUntilTime;
    case WaitKind::Realtime: return !eof && unscaledTime + eps >= p.waitUntilTime;
    case WaitKind::Until: return !eof && (!p.predicate || p.predicate());
    case WaitKind::While: return !eof && !(p.predicate && p.predicate());
    case WaitKind::Operation: return !eof && (!p.operation || p.operation->IsDone());
    default: return false;
  }
}

void World::Advance(RoutineSlot& s, bool eof, bool immediate) {
  using detail::WaitKind;
  while (!s.stopped && s.root && !s.root.done()) {
    Routine::Handle h = s.root;
    while (h.promise().waitKind == WaitKind::Nested && h.promise().child && !h.promise().child.done())
      h = h.promise().child;
    auto& p = h.promise();
    if (!Ready(p, eof, immediate)) return;
    if (p.waitKind == WaitKind::Nested && p.child) {
      p.child.destroy();
      p.child = {};
    }
    p.waitKind = WaitKind::None;
    p.predicate = nullptr;
    p.operation.reset();
    h.resume();
    if (p.error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      p.error = nullptr;
      Component* o = s.owner.get();
      Debug::LogError(Str("[Engine] Routine on ", o ? o->gameObject()->name : std::string("?"), " failed: ", what));
      s.stopped = true;
      return;
    }
    if (h.done()) {
      if (h == s.root) return;
      immediate = true;  // the parent goes on in the same tick
      continue;
    }
    if (p.waitKind == WaitKind::Nested) {
      immediate = true;  // a nested routine runs at once up to its first wait
      continue;
    }
    return;
  }
}

void World::ResumeRoutines(bool eof) {
  resuming_ = true;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& s = *routines_[i];
    if (s.stopped || !s.root || s.root.done()) continue;
    Component* o = s.owner.get();
    if (!o || !o->gameObject_->activeInHierarchy()) {
      s.stopped = true;
      CancelChain(s.root);
      continue;
    }
    Advance(s, eof, false);
  }
  resuming_ = false;
  std::vector<std::unique_ptr<RoutineSlot>> keep;
  keep.reserve(routines_.size());
  for (auto& s : routines_) {
    if (s->stopped || !s->root || s->root.done()) DestroyRoutineFrames(*s);
    else keep.push_back(std::move(s));
  }
  routines_ = std::move(keep);
}

// ---------------------------------------------------------------- scenes

std::vector<GameObject*> World::RootsOf(const Scene* s) const {
  std::vector<GameObject*> out;
  for (auto& g : objects_)
    if (g->IsAlive() && !g->transform_->parent_ && g->scene_ == s) out.push_back(g.get());
  return out;
}

void World::MoveToPersistent(GameObject* go) {
  GameObject* root = go->transform_->root()->gameObject();
  root->scene_ = persistent_.get();
}

void World::ActivateScene(Scene* scene) {
  bool wasSwitching = switching_;
  switching_ = true;
  Scene* old = activeScene_;
  if (old) {
    for (GameObject* r : RootsOf(old)) MarkDestroyed(r);
    SweepDestroyed();
    // Roots made by an OnDestroy during the teardown would keep pointing at the freed scene:
    // they join the incoming one.
    for (GameObject* r : RootsOf(old)) r->scene_ = scene;
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [old](auto& p) { return p.get() == old; }),
                  scenes_.end());
  }
  activeScene_ = scene;
  scene->loaded_ = true;
  for (GameObject* r : RootsOf(scene)) ActivateTree(r);
  ActivateAttached(scene);
  switching_ = wasSwitching;
}

}  // namespace engine
