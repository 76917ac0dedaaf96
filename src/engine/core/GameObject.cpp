#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {
long long g_nextInstanceId = 0;
}

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(++g_nextInstanceId) {}
Object::~Object() { life_->alive = false; }

void Destroy(Object* obj) {
  if (World* w = World::TryGet()) w->MarkDestroyed(obj);
}
void Destroy(Object* obj, float delaySeconds) {
  if (World* w = World::TryGet()) w->DestroyLater(obj, delaySeconds);
}

GameObject::GameObject(std::string n) { name = std::move(n); }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateInternal(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
  return World::Get().NewObject(std::move(name), parent, std::move(t));
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent_)
    if (!t->gameObject_->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (!IsAlive()) return;
  bool was = activeInHierarchy();
  activeSelf_ = value;
  bool now = activeInHierarchy();
  if (was != now) World::Get().OnActiveChanged(this, now);
}

Scene* GameObject::scene() const { return transform_->root()->gameObject_->scene_; }

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  World::Get().OnComponentAttached(this, raw);
  return raw;
}

void GameObject::CollectInChildren(std::vector<GameObject*>& out, bool includeInactive) const {
  if (!IsAlive()) return;
  if (!includeInactive && !activeInHierarchy()) return;
  out.push_back(const_cast<GameObject*>(this));
  for (Transform* t : transform_->children()) t->gameObject()->CollectInChildren(out, includeInactive);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  for (GameObject* g : World::Get().LiveObjects()) {
    if (!g->activeInHierarchy()) continue;
    if (isPath) {
      if (g->transform()->parent()) continue;
      auto slash = nameOrPath.find('/');
      if (g->name != nameOrPath.substr(0, slash)) continue;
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
  for (GameObject* g : World::Get().LiveObjects())
    if (g->activeInHierarchy() && g->tag == tag) out.push_back(g);
  return out;
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj || !obj->IsAlive()) return;
  World::Get().MoveToPersistent(obj);
}

namespace detail {
std::vector<GameObject*> LiveObjects() { return World::Get().LiveObjects(); }
Transform* ParentOf(const Transform* t) { return t->parent(); }
GameObject* OwnerOf(const Transform* t) { return t->gameObject(); }
}  // namespace detail

// ---------------------------------------------------------------- Component

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (World* w = World::TryGet()) w->OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return IsAlive() && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine r) { return World::Get().StartRoutine(this, std::move(r)); }
void Component::StopRoutine(RoutineHandle h) { World::Get().StopRoutine(h); }
void Component::StopAllRoutines() { World::Get().StopRoutinesOf(this); }

namespace {
Routine InvokeAfter(std::function<void()> fn, float delay) {
  co_await WaitForSeconds{delay};
  fn();
}
Routine InvokeEvery(std::function<void()> fn, float firstDelay, float period) {
  co_await WaitForSeconds{firstDelay};
  while (true) {
    fn();
    if (period <= 0) co_await NextFrame{};
    else co_await WaitForSeconds{period};
  }
}
}  // namespace

void Component::Invoke(std::function<void()> fn, float delay) {
  auto h = StartRoutine(InvokeAfter(std::move(fn), delay));
  if (h) invokes_.push_back(h);
}

void Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float period) {
  auto h = StartRoutine(InvokeEvery(std::move(fn), firstDelay, period));
  if (h) invokes_.push_back(h);
}

void Component::CancelInvoke() {
  for (auto h : invokes_) World::Get().StopRoutine(h);
  invokes_.clear();
}

bool Component::IsInvoking() const {
  for (auto h : invokes_)
    if (World::Get().IsRoutineRunning(h)) return true;
  return false;
}

// ---------------------------------------------------------------- Transform

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& ch = parent_->children_;
  for (size_t i = 0; i < ch.size(); ++i)
    if (ch[i] == this) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& ch = parent_->children_;
  ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  index = std::clamp(index, 0, static_cast<int>(ch.size()));
  ch.insert(ch.begin() + index, this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError(Str("[Engine] Cannot parent ", gameObject()->name, " under its own child"));
    return;
  }
  Vector3 wp = position();
  Quaternion wr = rotation();
  Scene* oldScene = gameObject()->scene();
  if (parent_) {
    auto& ch = parent_->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    GameObject* go = gameObject();
    bool parentConstructing = parent->gameObject()->constructing_;
    if (go->constructing_ && !parentConstructing) {
      if (!World::Get().building()) World::Get().ActivateTree(go);
      else World::Get().NoteAttached(go);  // built under a live object: wakes with its build
    }
  } else {
    gameObject()->scene_ = oldScene;
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
  }
}

Transform* Transform::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (!c->gameObject()->IsAlive() || c->gameObject()->name != head) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

std::string Transform::path() const {
  std::string p = gameObject()->name;
  for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject()->name + "/" + p;
  return p;
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quaternion q) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).normalized() : q.normalized();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localRotation_ * Vector3::Scale(p, t->localScale_) + t->localPosition_;
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation_.Inverse() * (p - localPosition_);
  auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {safe(p.x, localScale_.x), safe(p.y, localScale_.y), safe(p.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
  Vector3 d = worldPoint - position();
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

}  // namespace engine
