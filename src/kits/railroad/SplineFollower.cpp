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

void SplineFollower::Place() {
  if (!route) return;
  float half = vehicleLength * 0.35f;
  Vector3 front = route->GetPoint(distance + half);
  Vector3 rear = route->GetPoint(distance - half);
  Vector3 centre = route->GetPoint(distance);
  Vector3 dir = front - rear;
  if (dir.sqrMagnitude() < 1e-10f) dir = route->GetTangent(distance);
  transform()->SetPositionAndRotation(centre, Quaternion::LookRotation(dir.normalized(), Vector3::up()));
}

void SplineFollower::Restart() {
  Place();
  if (auto* loco = GetComponent<Locomotive>()) loco->CalculateWagonPositions();
}

SplineFollower* FollowerOf(engine::Component* vehicle, engine::Ref<SplineFollower>& cache, float vehicleLength) {
  if (!cache) {
    SplineFollower* f = vehicle->GetComponent<SplineFollower>();
    if (!f) f = vehicle->AddComponent<SplineFollower>();
    f->vehicleLength = vehicleLength;
    cache = f;
  }
  return cache.get();
}

}  // namespace railroad
