/*
 * Keeps a tree of transforms through parent pointers and ordered child lists, and derives world
 * values by walking that tree instead of storing them. World setters convert to values relative to
 * the parent, then store them through Assign, or compare and call Touch themselves. Either way a
 * real change takes a new stamp and reaches the watches below it. SetParent relinks a node, and
 * may activate its object or note it with the running build.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/BuildScopes.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/World.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // A root reports 0, the same as a first child.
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
  // Clamped after this transform is taken out, so the list size is the last valid slot: among
  // three children, 1 << 30 becomes 2, which appends.
  index = std::clamp(index, 0, static_cast<int>(ch.size()));
  ch.insert(ch.begin() + index, this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make each walk towards the root endless.
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError(Str("[Engine] Cannot parent ", gameObject()->name, " under its own child"));
    return;
  }
  // The world pose must be read before parent_ changes, since both getters walk through the old
  // parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Scene* oldScene = gameObject()->scene();
  if (parent_) {
    auto& ch = parent_->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  }
  parent_ = parent;
  GameObject::HierarchyChanged();
  // The new ancestors may not be flagged yet, and TellWatches skips unflagged branches.
  if (watchedBelow_) MarkWatchedUp();
  Touch();
  if (parent) {
    parent->children_.push_back(this);
    GameObject* go = gameObject();
    bool parentConstructing = parent->gameObject()->constructing_;
    // Only a tree still under construction that joins a finished parent needs waking; if the
    // parent is constructing too, nothing is activated here.
    if (go->constructing_ && !parentConstructing) {
      World& w = World::Get();
      if (!w.builds().building()) w.objects().ActivateTree(go);
      else w.builds().NoteAttached(go);  // built under a live object: wakes with its build
    }
  } else {
    gameObject()->scene_ = oldScene;
  }
  // Only position and rotation are restored; the local scale stays, so lossyScale may change under
  // a scaled parent.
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
    // A failed descent moves on to the next sibling, so with two children named "A", "A/B" is
    // found even if only the second has a "B".
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// Counts a transform as a child of itself.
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
  // World rotation is parent times local, so the parent's inverse goes on the left.
  Assign(localRotation_, parent_ ? (parent_->rotation().Inverse() * q).normalized() : q.normalized());
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = local;
  // Scale, then rotate, then translate, from this transform outwards: unrotated with scale 2 and
  // position 1, x = 3 gives 3 * 2 + 1 = 7.
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localRotation_ * Vector3::Scale(p, t->localScale_) + t->localPosition_;
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes the outermost ancestor first, the reverse of TransformPoint.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation_.Inverse() * (p - localPosition_);
  // An axis scaled to zero cannot be inverted, so it yields 0 instead of infinity or NaN.
  auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {safe(p.x, localScale_.x), safe(p.y, localScale_.y), safe(p.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 p) {
  Assign(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  Vector3 lp = parent_ ? parent_->InverseTransformPoint(p) : p;
  Quaternion lq = parent_ ? (parent_->rotation().Inverse() * q).normalized() : q.normalized();
  if (lp == localPosition_ && lq == localRotation_) return;
  localPosition_ = lp;
  localRotation_ = lq;
  Touch();
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  // Multiplies per axis and ignores rotation, so it is inexact when rotated children sit under
  // unevenly scaled parents.
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

void Transform::AddWatch(Watch w) {
  watches_.push_back(w);
  MarkWatchedUp();
}

void Transform::RemoveWatch(const void* owner, int tag) {
  std::erase_if(watches_, [&](const Watch& w) { return w.owner == owner && w.tag == tag; });
}

void Transform::MarkWatchedUp() {
  // Stops at the first flagged ancestor, as everything above it is flagged already. The starting
  // node is exempt because SetParent calls this on a flagged node whose new ancestors may not be.
  for (Transform* t = this; t && !(t != this && t->watchedBelow_); t = t->parent_) t->watchedBelow_ = true;
}

void Transform::TellWatches() const {
  for (const Watch& w : watches_) w.moved(w.owner, w.tag);
  for (const Transform* c : children_)
    if (c->watchedBelow_) c->TellWatches();
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
  Vector3 d = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

}  // namespace engine
