// Transform: position, rotation and scale of an object, relative to its parent.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Keeps the world position when `worldPositionStays` is true (as at run time); scene
  // builders pass false to keep the local values they set.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Child by name, or by a path of names ("Canvas/Home/PlayButton"); inactive children count.
  Transform* Find(std::string_view path) const;
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;
  // Path of names from the root, "Root/Child/Grandchild".
  std::string path() const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { Assign(localPosition_, p); }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { Assign(localRotation_, q.normalized()); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { Assign(localScale_, s); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { Assign(localRotation_, Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  // One change, so watchers (the physics world) hear of a placed vehicle once, not twice.
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  // Rotates by Euler angles in degrees, in local space.
  void Rotate(Vector3 eulerDeg) {
    localRotation_ = (localRotation_ * Quaternion::Euler(eulerDeg)).normalized();
    Touch();
  }
  void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

  // Change stamps, for caches of world-space values (collider bounds): every change of a
  // transform's local values or parent takes a new stamp from one ever-growing counter, so a
  // value computed at stamp S is still good while ChangedSince(S) is false. Setting a value
  // equal to the one held is no change (a standing train is placed where it stands each step).
  static std::uint64_t CurrentStamp() { return stampCounter_; }
  // Whether this transform or one above it changed after `stamp`.
  bool ChangedSince(std::uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->changedAt_ > stamp) return true;
    return false;
  }

  // Watches, for engine caches that must hear of a move at once rather than ask each step
  // (the physics world's bounds): `moved(owner, tag)` runs on every change of this transform
  // or of one above it, as the change is made. It may only take note, not change the tree.
  struct Watch {
    void (*moved)(void* owner, int tag);
    void* owner;
    int tag;
  };
  void AddWatch(Watch w);
  void RemoveWatch(const void* owner, int tag);

 private:
  void Touch() {
    changedAt_ = ++stampCounter_;
    if (watchedBelow_) TellWatches();
  }
  void TellWatches() const;
  // Marks the way up to the root as leading to a watch (never cleared: an unneeded walk is
  // only slower, a missed one would be wrong).
  void MarkWatchedUp();
  template <class V>
  void Assign(V& field, const V& value) {
    if (field == value) return;
    field = value;
    Touch();
  }
  static inline std::uint64_t stampCounter_ = 0;
  friend class GameObject;
  friend class ObjectLifecycle;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  std::uint64_t changedAt_ = ++stampCounter_;
  std::vector<Watch> watches_;
  bool watchedBelow_ = false;  // this transform or one below it has watches
};

}  // namespace engine
