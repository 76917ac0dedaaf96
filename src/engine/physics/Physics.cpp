/*
 * Answers ray and sphere queries against the colliders in the physics world, and maps layer names
 * to numbers. Both Raycast forms and RaycastAll go through Cast, which tests each active collider
 * and sorts the hits by distance. Sphere queries take candidates from the physics world and
 * confirm each one with its closest point. The trigger setting and the layer names live in the
 * physics world, so all queries share them.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Expects a query mode already passed through Resolve; UseGlobal would be treated here like
// Ignore. Masking the layer with 31 keeps the shift within the 32 bits of the mask.
bool Wanted(const Collider* c, int layerMask, QueryTriggerInteraction q) {
  if (!(layerMask & (1 << (c->gameObject()->layer & 31)))) return false;
  return !c->isTrigger || q == QueryTriggerInteraction::Collide;
}

// UseGlobal resolved once per query.
QueryTriggerInteraction Resolve(QueryTriggerInteraction q) {
  if (q != QueryTriggerInteraction::UseGlobal) return q;
  return PhysicsWorld::Get().queriesHitTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
}

// Ray against an oriented box; `dir` is unit length.
bool RayBox(const BoxCollider& box, Vector3 origin, Vector3 dir, float& dist, Vector3& normal) {
  Quaternion r = box.worldRotation();
  Quaternion inv = r.Inverse();
  Vector3 e = box.worldHalfExtents();
  Vector3 o = inv * (origin - box.worldCenter());
  Vector3 d = inv * dir;
  float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ea[3] = {e.x, e.y, e.z};
  // Starting at 0 rejects boxes behind the origin, because their exit distance is negative and
  // falls below tMin.
  float tMin = 0, tMax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them, so it either stays between them or misses.
    // This also avoids dividing by almost zero.
    if (std::fabs(da[i]) < 1e-12f) {
      if (oa[i] < -ea[i] || oa[i] > ea[i]) return false;
      continue;
    }
    float t1 = (-ea[i] - oa[i]) / da[i];
    float t2 = (ea[i] - oa[i]) / da[i];
    // The entry face points against the ray: -1 when entering through the low face, and 1 after
    // the swap, when the ray runs the other way. From x = -5 along +x, a box of half extent 1 at
    // the origin gives t1 = 4 and t2 = 6, so the hit is at 4 with normal -x.
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tMin) {
      tMin = t1;
      axis = i;
      sign = s;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  dist = tMin;
  // No entry face lay ahead of the origin, so the distance stays 0.
  if (axis < 0) {
    normal = -dir;  // started inside
  } else {
    Vector3 n;
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    normal = r * n;
  }
  return true;
}

// Solves the quadratic for the distance along a unit-length ray, where the nearer root is the
// entry point. With the centre 5 ahead and radius 1, b = -5 and cc = 24, so disc = 1 and the
// distance is 4.
bool RaySphere(const SphereCollider& s, Vector3 origin, Vector3 dir, float& dist, Vector3& normal) {
  Vector3 c = s.worldCenter();
  float r = s.worldRadius();
  Vector3 m = origin - c;
  float cc = Vector3::Dot(m, m) - r * r;
  // The origin is inside or on the sphere, so the hit is at once, as with a box.
  if (cc <= 0) {
    dist = 0;
    normal = -dir;
    return true;
  }
  float b = Vector3::Dot(m, dir);
  // The origin is outside here, so a ray heading away from the centre cannot hit.
  if (b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  dist = -b - std::sqrt(disc);
  normal = (origin + dir * dist - c).normalized();
  return true;
}

std::vector<RaycastHit> Cast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                             QueryTriggerInteraction q) {
  std::vector<RaycastHit> hits;
  q = Resolve(q);
  Vector3 dir = direction.normalized();
  // Without a direction there is no ray, and a negative range can hold no hit; a range of 0 still
  // finds colliders around the origin.
  if (dir.sqrMagnitude() == 0 || maxDistance < 0) return hits;
  PhysicsWorld::Get().ForEachActive([&](Collider* c) {
    if (!Wanted(c, layerMask, q)) return true;
    float dist = 0;
    Vector3 normal;
    bool hit = false;
    if (auto* b = dynamic_cast<BoxCollider*>(c)) hit = RayBox(*b, origin, dir, dist, normal);
    else if (auto* s = dynamic_cast<SphereCollider*>(c)) hit = RaySphere(*s, origin, dir, dist, normal);
    if (hit && dist <= maxDistance) hits.push_back({c, origin + dir * dist, normal, dist});
    return true;
  });
  // Stable, so hits at equal distance, such as several volumes around the origin, keep the order
  // in which the world visited them.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool SphereTouches(Collider* c, Vector3 p, float radius) {
  return (c->ClosestPoint(p) - p).sqrMagnitude() <= radius * radius + 1e-6f;
}
}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsWorld::Get().queriesHitTriggers = value; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
  auto hits = Cast(origin, direction, maxDistance, layerMask, query);
  if (hits.empty()) return false;
  // `hit` is written only on success; after a miss it keeps the caller's earlier contents.
  hit = hits.front();
  return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, query);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction query) {
  return Cast(origin, direction, maxDistance, layerMask, query);
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction query) {
  query = Resolve(query);
  int n = 0;
  if (results.empty()) return 0;
  // Candidates are only a first selection, so layer, trigger mode and real contact are checked
  // again for each.
  for (Collider* c : PhysicsWorld::Get().SphereCandidates(position, radius, layerMask,
                                                          query == QueryTriggerInteraction::Collide)) {
    // A full buffer ends the search, so a result equal to the buffer's size may mean that more
    // colliders touch the sphere.
    if (n >= static_cast<int>(results.size())) break;
    if (Wanted(c, layerMask, query) && SphereTouches(c, position, radius)) results[static_cast<size_t>(n++)] = c;
  }
  return n;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction query) {
  query = Resolve(query);
  std::vector<Collider*> out;
  for (Collider* c : PhysicsWorld::Get().SphereCandidates(position, radius, layerMask,
                                                          query == QueryTriggerInteraction::Collide))
    if (Wanted(c, layerMask, query) && SphereTouches(c, position, radius)) out.push_back(c);
  return out;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction query) {
  // A buffer of one lets the search stop after the first match.
  Collider* one[1];
  return OverlapSphereNonAlloc(position, radius, one, layerMask, query) > 0;
}

// Empty names are skipped, so looking up "" gives -1 and not the first unnamed layer. If two
// layers share a name, the lower number wins.
int LayerMask::NameToLayer(std::string_view name) {
  auto& names = PhysicsWorld::Get().layerNames;
  for (int i = 0; i < 32; ++i)
    if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return "";
  return PhysicsWorld::Get().layerNames[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Skipping -1 avoids a negative shift. Layers 0 and 5 give 1 | 32 = 33, and repeating a name
    // changes nothing.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

// Replaces any earlier name of that layer; an empty name makes the layer unnamed again for
// lookups.
void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) return;
  PhysicsWorld::Get().layerNames[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine
