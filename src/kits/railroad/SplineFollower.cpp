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
  const float at[3] = {distance + half, distance - half, distance};
  Vector3 p[3];
  route->GetPoints(at, p, 3);
  Vector3 front = p[0], rear = p[1], centre = p[2];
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
