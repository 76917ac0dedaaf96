// Colliders: box and sphere volumes on objects. They move with their object's transform
// (position, rotation, scale). A collider takes part in trigger detection and queries while it
// is enabled on an active object. Triggers are detected once per physics step (the
// PhysicsStep phase, after FixedUpdate): see engine/physics/Physics.h.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// World-space axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Intersects(const Bounds& o) const;
  bool Contains(Vector3 p) const;
};

class Collider : public Component {
 public:
  // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and is not solid.
  bool isTrigger = false;
  // Offset of the volume's centre in the object's local space.
  Vector3 center;

  Bounds bounds() const;
  // Closest point of the volume to `p` (p itself when inside).
  virtual Vector3 ClosestPoint(Vector3 p) const = 0;
  // Whether the two volumes overlap (touching counts).
  bool Overlaps(const Collider& other) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  virtual Bounds ComputeBounds() const = 0;
  // The volume's own values (centre and size or radius), so a cache sees them change.
  virtual void Shape(Vector3& a, Vector3& b) const = 0;
  // Overlaps, for callers that already know the bounds meet.
  bool OverlapsNarrow(const Collider& other) const;

 private:
  int physicsSlot_ = -1;  // the physics world's record of it while registered
};

class BoxCollider : public Collider {
 public:
  Vector3 size = Vector3::one();  // in local space, before the object's scale

  Vector3 ClosestPoint(Vector3 p) const override;
  // World centre, half extents along the box's own axes, and its rotation.
  Vector3 worldCenter() const;
  Vector3 worldHalfExtents() const;
  Quaternion worldRotation() const;

 protected:
  Bounds ComputeBounds() const override;
  void Shape(Vector3& a, Vector3& b) const override { a = center; b = size; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // in local space; the largest axis of the object's scale applies

  Vector3 ClosestPoint(Vector3 p) const override;
  Vector3 worldCenter() const;
  float worldRadius() const;

 protected:
  Bounds ComputeBounds() const override;
  void Shape(Vector3& a, Vector3& b) const override { a = center; b = Vector3(radius, 0, 0); }
};

}  // namespace engine
