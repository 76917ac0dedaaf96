// Physics queries and trigger detection.
//
// Triggers: after each round of FixedUpdate the engine checks every pair of one trigger and
// one solid collider (two triggers ignore each other: volumes laid along a route may overlap
// without meaning anything). A pair that starts to overlap raises OnTriggerEnter, one
// that goes on overlapping raises OnTriggerStay (every step, the enter step excluded), one that
// stops raises OnTriggerExit. Each is called on the enabled components of both objects, with
// the other collider as argument: volume by volume, then solid by solid, each in the order
// the colliders were enabled; the earlier-enabled side of a pair hears first. A pair whose
// collider is disabled, deactivated or destroyed ends silently (no Exit): unloading a scene or
// switching a vehicle off is not a vehicle leaving a volume.
//
// Layers: GameObject::layer (0..31); a layer mask has bit (1 << layer) set per layer queried.
#pragma once

#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Transform;

enum class QueryTriggerInteraction {
  UseGlobal,  // Physics::queriesHitTriggers decides
  Ignore,
  Collide,
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 2;
  static constexpr int AllLayers = -1;
  static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

  // Whether queries with QueryTriggerInteraction::UseGlobal see triggers (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // The nearest collider hit by the ray within maxDistance. A ray that starts inside a
  // collider hits it at distance 0, at the origin, with the normal facing back along the ray.
  // A zero direction hits nothing.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);

  // Colliders touching the sphere, written into `results` (at most its size) in the order they
  // were enabled; returns how many were written.
  static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vector3 position, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
};

// Names of layers. Layer 0 is "Default", 2 "Ignore Raycast", 5 "UI"; the game names others.
class LayerMask {
 public:
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Names a layer 0..31 (out of range is ignored).
  static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
