/*
 * Computes the world-space shapes of box and sphere colliders and tests them for overlap. Overlaps
 * first compares axis-aligned bounds, then OverlapsNarrow picks an exact test by shape: spheres
 * use the other volume's ClosestPoint, and two boxes use separating axes. Values are derived from
 * the transform at each call, so results follow the object as it moves. Enabling and disabling a
 * collider registers it with the physics world and removes it again.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Separating axis test: two boxes are apart exactly when their projections on some axis do not
// meet. For boxes it is enough to try the three face axes of each and the nine cross products of
// their edges.
bool BoxBox(const BoxCollider& a, const BoxCollider& b) {
  Quaternion ra = a.worldRotation(), rb = b.worldRotation();
  Vector3 ea = a.worldHalfExtents(), eb = b.worldHalfExtents();
  Vector3 A[3] = {ra * Vector3::right(), ra * Vector3::up(), ra * Vector3::forward()};
  Vector3 B[3] = {rb * Vector3::right(), rb * Vector3::up(), rb * Vector3::forward()};
  float ha[3] = {ea.x, ea.y, ea.z}, hb[3] = {eb.x, eb.y, eb.z};
  Vector3 t = b.worldCenter() - a.worldCenter();
  auto separated = [&](Vector3 axis) {
    if (axis.sqrMagnitude() < 1e-10f) return false;  // parallel edges: covered by face axes
    float ra_ = 0, rb_ = 0;
    for (int i = 0; i < 3; ++i) {
      ra_ += ha[i] * std::fabs(Vector3::Dot(A[i], axis));
      rb_ += hb[i] * std::fabs(Vector3::Dot(B[i], axis));
    }
    // Compares the centre distance along the axis with the sum of both projected half sizes. Two
    // unrotated unit boxes 1 apart on x give 1 against 1.00001, so touching counts as overlap; at
    // 1.1 apart they are separated.
    return std::fabs(Vector3::Dot(t, axis)) > ra_ + rb_ + 1e-5f;
  };
  for (int i = 0; i < 3; ++i)
    if (separated(A[i]) || separated(B[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(Vector3::Cross(A[i], B[j]))) return false;
  return true;
}

bool SphereTouches(const SphereCollider& s, const Collider& other) {
  Vector3 c = s.worldCenter();
  float r = s.worldRadius();
  // Squared lengths avoid a square root, and the small margin lets a sphere that just touches
  // count despite rounding.
  return (other.ClosestPoint(c) - c).sqrMagnitude() <= r * r + 1e-6f;
}
}  // namespace

bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::Contains(Vector3 p) const {
  Vector3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

Bounds Collider::bounds() const { return ComputeBounds(); }

bool Collider::Overlaps(const Collider& other) const {
  return bounds().Intersects(other.bounds()) && OverlapsNarrow(other);
}

// Spheres are tried first on either side, because that test works against any collider through
// ClosestPoint. A new shape that is not a sphere would get false against boxes until a case is
// added here.
bool Collider::OverlapsNarrow(const Collider& other) const {
  if (auto* s = dynamic_cast<const SphereCollider*>(this)) return SphereTouches(*s, other);
  if (auto* s = dynamic_cast<const SphereCollider*>(&other)) return SphereTouches(*s, *this);
  auto* a = dynamic_cast<const BoxCollider*>(this);
  auto* b = dynamic_cast<const BoxCollider*>(&other);
  return a && b && BoxBox(*a, *b);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() {
  // Does nothing when there is no current engine or it has no physics world, so a collider can be
  // disabled while these are absent.
  if (auto* w = Engine::HasCurrent() ? Engine::Current().FindService<PhysicsWorld>() : nullptr) w->Remove(this);
}

// --- Box ---

Vector3 BoxCollider::worldCenter() const { return transform()->TransformPoint(center); }
Quaternion BoxCollider::worldRotation() const { return transform()->rotation(); }
// Absolute values keep the extents non-negative for mirrored objects, which std::clamp in
// ClosestPoint relies on: size 2 with scale -3 gives a half extent of 3.
Vector3 BoxCollider::worldHalfExtents() const { return Vector3::Scale(Abs(size) * 0.5f, Abs(transform()->lossyScale())); }

Vector3 BoxCollider::ClosestPoint(Vector3 p) const {
  Quaternion r = worldRotation();
  Vector3 c = worldCenter(), e = worldHalfExtents();
  // In the box's own axes the box is aligned, so clamping each coordinate gives the nearest point;
  // the result is then rotated back.
  Vector3 local = r.Inverse() * (p - c);
  local = {std::clamp(local.x, -e.x, e.x), std::clamp(local.y, -e.y, e.y), std::clamp(local.z, -e.z, e.z)};
  return c + r * local;
}

Bounds BoxCollider::ComputeBounds() const {
  Quaternion r = worldRotation();
  Vector3 e = worldHalfExtents();
  // Adds the reach of the three rotated half-extent vectors on each world axis. Half extents of 1
  // turned 45 degrees about y reach 0.707 + 0.707 = 1.414 on x and z, and still 1 on y.
  Vector3 ext = Abs(r * Vector3(e.x, 0, 0)) + Abs(r * Vector3(0, e.y, 0)) + Abs(r * Vector3(0, 0, e.z));
  return {worldCenter(), ext};
}

// --- Sphere ---

Vector3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center); }
float SphereCollider::worldRadius() const {
  Vector3 s = Abs(transform()->lossyScale());
  // Takes the largest scale so the volume stays a sphere: radius 0.5 with scale (1, 2, -3) gives
  // 1.5.
  return std::fabs(radius) * std::max({s.x, s.y, s.z});
}

Vector3 SphereCollider::ClosestPoint(Vector3 p) const {
  Vector3 c = worldCenter();
  Vector3 d = p - c;
  float r = worldRadius();
  // Also catches a point at the exact centre, where there is no direction to normalize.
  if (d.sqrMagnitude() <= r * r) return p;
  return c + d.normalized() * r;
}

Bounds SphereCollider::ComputeBounds() const {
  float r = worldRadius();
  return {worldCenter(), {r, r, r}};
}

}  // namespace engine
