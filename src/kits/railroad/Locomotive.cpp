/*
 * Advances a train by one physics step: StepMotion settles the speed and moves the locomotive's
 * distance, then PlaceTrain derives every vehicle's place from that one number. Wagons get no
 * speed here, just the locomotive's distance minus their own offset. Methods that change or place
 * the wagon list first prune references to destroyed wagons, and then use the entries without a
 * null check.
 */
#include "kits/railroad/Locomotive.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/Wagon.h"

using namespace engine;

namespace railroad {

namespace {
constexpr float kStandstill = 1e-4f;
}

float Locomotive::effectiveBrake() const {
  float b = automaticBrakes ? 1.0f - std::fabs(Mathf::Clamp(acceleration, -1.0f, 1.0f)) : brake;
  return Mathf::Clamp01(b);
}

void Locomotive::StepMotion(float dt) {
  if (emergencyBrakes) {
    speed = Mathf::MoveTowards(speed, 0.0f, std::max(emergencyDecelerationRate, 0.0f) * dt);
  } else {
    float cap = std::max(maxSpeed, 0.0f);
    if (std::fabs(speed) > cap) {
      float sign = speed > 0 ? 1.0f : -1.0f;
      float slowed = brakingDecelerationRate > 0 ? std::fabs(speed) - brakingDecelerationRate * dt : cap;
      speed = sign * std::max(cap, slowed);
    } else if (enginesOn) {
      float target = Mathf::Clamp(acceleration, -1.0f, 1.0f) * cap;
      speed = Mathf::MoveTowards(speed, target, std::max(accelerationRate, 0.0f) * dt);
    } else {
      speed = Mathf::MoveTowards(speed, 0.0f, std::max(inertiaDecelerationRate, 0.0f) * dt);
    }
    // The brake also works against traction in the same step. With automatic brakes, throttle 0.5
    // and both rates at 2, a train below its target gains 2 and loses 1, a net 1 km/h per second.
    speed = Mathf::MoveTowards(speed, 0.0f, effectiveBrake() * std::max(brakingDecelerationRate, 0.0f) * dt);
  }
  if (std::fabs(speed) < kStandstill) speed = 0.0f;

  // A standing train is not placed again, so offsets changed at rest show only after
  // CalculateWagonPositions or the next moving step.
  if (speed == 0.0f) return;
  // At 72 km/h the train runs 20 m/s, so a 0.02 s step is 0.4 m.
  float step = speed / 3.6f * dt;
  SplineFollower* f = splineFollower();
  if (f->onRoute()) {
    float len = f->route->length();
    float d = f->distance + step;
    // Capped at the route's length, since a train longer than its route would otherwise have a
    // rear limit beyond the far end.
    float minD = std::min(trainRearOffset(), len);
    if (d >= len && speed > 0) {
      d = len;
      speed = 0.0f;
    } else if (d <= minD && speed < 0) {
      // A train may already stand with its tail over the start. At distance 10 with a rear offset
      // of 30 it stops at 10 instead of being thrown forward to 30.
      d = std::min(minD, f->distance);
      speed = 0.0f;
    }
    f->distance = d;
    PlaceTrain(true);
  } else {
    transform()->Translate(transform()->forward() * step);
    CalculateWagonPositions();
  }
}

void Locomotive::FixedUpdate() { StepMotion(Time::FixedDeltaTime()); }

void Locomotive::PruneWagons() {
  std::erase_if(connectedWagons, [](const Ref<Wagon>& w) { return !w; });
}

void Locomotive::AddWagons(const std::vector<GameObject*>& wagons) {
  PruneWagons();
  for (GameObject* obj : wagons) {
    if (!obj) continue;
    Wagon* w = obj->GetComponent<Wagon>();
    if (!w) {
      Debug::LogWarning("[Locomotive] AddWagons: '" + obj->name + "' has no Wagon; skipped");
      continue;
    }
    bool present = std::any_of(connectedWagons.begin(), connectedWagons.end(),
                               [w](const Ref<Wagon>& r) { return r.get() == w; });
    if (present || w->isCoupled()) {
      Debug::LogWarning("[Locomotive] AddWagons: '" + obj->name + "' is already coupled; skipped");
      continue;
    }
    w->locomotive = this;
    connectedWagons.push_back(w);
    w->RecalculateOffset();
  }
}

void Locomotive::RecalculateOffset() {
  PruneWagons();
  for (auto& w : connectedWagons) w->RecalculateOffset();
}

float Locomotive::trainRearOffset() const {
  // Half the locomotive's own length is the answer without wagons. A 20 m wagon at offset 21
  // raises it from 10 to 31.
  float rear = length * 0.5f;
  for (const auto& w : connectedWagons)
    if (w) rear = std::max(rear, w->offset + w->length * 0.5f);
  return rear;
}

void Locomotive::CalculateWagonPositions() { PlaceTrain(false); }

void Locomotive::PlaceTrain(bool withLocomotive) {
  PruneWagons();
  SplineFollower* f = splineFollower();
  if (!f->onRoute()) {
    Transform* t = transform();
    for (auto& ref : connectedWagons) {
      Wagon* w = ref.get();
      w->follower()->vehicleLength = w->length;
      // With no track to follow, the wagons form a straight line behind the locomotive and share
      // its rotation.
      w->transform()->SetPositionAndRotation(t->position() - t->forward() * w->offset, t->rotation());
    }
    return;
  }
  constexpr int kPer = SplineFollower::kPlacePoints;
  const size_t vehicles = connectedWagons.size() + (withLocomotive ? 1 : 0);
  placeAt_.resize(vehicles * kPer);
  placePoints_.resize(vehicles * kPer);
  float* at = placeAt_.data();
  if (withLocomotive) {
    f->PlacePoints(f->distance, at);
    at += kPer;
  }
  for (auto& ref : connectedWagons) {
    Wagon* w = ref.get();
    SplineFollower* wf = w->follower();
    wf->vehicleLength = w->length;
    // The route is handed on at every placement, so wagons follow the locomotive onto a new route
    // without a separate step.
    wf->route = f->route;
    wf->distance = f->distance - w->offset;
    wf->PlacePoints(wf->distance, at);
    at += kPer;
  }
  // One call looks up all the points. They carry no vehicle id, so the loops before and after it
  // must walk the train in the same order, locomotive first, kPer entries each.
  f->route->GetPoints(placeAt_.data(), placePoints_.data(), static_cast<int>(placeAt_.size()));
  const engine::Vector3* p = placePoints_.data();
  if (withLocomotive) {
    f->PlaceFrom(p);
    p += kPer;
  }
  for (auto& ref : connectedWagons) {
    ref->follower()->PlaceFrom(p);
    p += kPer;
  }
}

void Locomotive::DecoupleWagon(int index) {
  PruneWagons();
  if (index < 0 || index >= connectedWagonCount()) return;
  // Back links are cleared while the list still holds the wagons. Index 1 of four releases three
  // and keeps the first.
  for (size_t i = static_cast<size_t>(index); i < connectedWagons.size(); ++i) connectedWagons[i]->locomotive.reset();
  connectedWagons.erase(connectedWagons.begin() + index, connectedWagons.end());
}

SplineFollower* Locomotive::splineFollower() { return FollowerOf(this, follower_, length); }

}  // namespace railroad
