/*
 * Turns a route distance into a position and heading by looking up three points: two pivots for
 * the direction and the centre for the position. Place does the look-up itself, while PlaceFrom
 * takes points already found in the order PlacePoints writes them.
 */
#include "kits/railroad/SplineFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

namespace railroad {

void SplineFollower::SetDistance(float d) {
  distance = d;
  Place();
}

void SplineFollower::PlacePoints(float d, float* at) const {
  // A 20 m vehicle gets its pivots 7 m either side of the centre.
  float half = vehicleLength * 0.35f;
  at[0] = d + half;
  at[1] = d - half;
  at[2] = d;
}

void SplineFollower::Place() {
  if (!route) return;
  float at[kPlacePoints];
  PlacePoints(distance, at);
  Vector3 p[kPlacePoints];
  route->GetPoints(at, p, kPlacePoints);
  PlaceFrom(p);
}

void SplineFollower::PlaceFrom(const Vector3* p) {
  if (!route) return;
  Vector3 front = p[0], rear = p[1], centre = p[2];
  Vector3 dir = front - rear;
  // Pivots that coincide give no direction, so the route's tangent is used.
  if (dir.sqrMagnitude() < 1e-10f) dir = route->GetTangent(distance);
  transform()->SetPositionAndRotation(centre, Quaternion::LookRotation(dir.normalized(), Vector3::up()));
}

void SplineFollower::Restart() {
  Place();
  if (auto* loco = GetComponent<Locomotive>()) loco->CalculateWagonPositions();
}

SplineFollower* FollowerOf(engine::Component* vehicle, engine::Ref<SplineFollower>& cache, float vehicleLength) {
  // The length is passed on only when the cache is filled, not on later calls.
  if (!cache) {
    SplineFollower* f = vehicle->GetComponent<SplineFollower>();
    if (!f) f = vehicle->AddComponent<SplineFollower>();
    f->vehicleLength = vehicleLength;
    cache = f;
  }
  return cache.get();
}

}  // namespace railroad
