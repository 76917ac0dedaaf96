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
  void SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); Touch(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); Touch(); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) { SetPosition(p); SetRotation(q); }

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
  // value computed at stamp S is still good while ChangedSince(S) is false.
  static std::uint64_t CurrentStamp() { return stampCounter_; }
  // Whether this transform or one above it changed after `stamp`.
  bool ChangedSince(std::uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->changedAt_ > stamp) return true;
    return false;
  }

 private:
  void Touch() { changedAt_ = ++stampCounter_; }
  static inline std::uint64_t stampCounter_ = 0;
  friend class GameObject;
  friend class ObjectLifecycle;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  std::uint64_t changedAt_ = ++stampCounter_;
};

}  // namespace engine
