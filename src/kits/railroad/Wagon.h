// Wagon: a vehicle pulled (or pushed) by a locomotive. Its place in the train is an offset in
// metres along the track behind the locomotive's centre.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace railroad {

class Locomotive;
class SplineFollower;

class Wagon : public engine::Component {
 public:
  float length = 20.0f;     // buffer to buffer, metres
  float couplerGap = 1.0f;  // metres between this wagon's front and the vehicle ahead of it
  // Distance along the track from the locomotive's centre to this wagon's centre, set by
  // RecalculateOffset from the vehicles ahead of it.
  float offset = 0.0f;
  // The locomotive this wagon is coupled to; empty once decoupled.
  engine::Ref<Locomotive> locomotive;

  bool isCoupled() const { return static_cast<bool>(locomotive); }
  // Recomputes `offset` from the vehicle directly ahead (the locomotive or the previous
  // connected wagon, whose offset must be current: the locomotive recomputes them in order).
  void RecalculateOffset();
  // The follower that holds this wagon's place on the route (added when missing).
  SplineFollower* follower();

 private:
  engine::Ref<SplineFollower> follower_;
};

}  // namespace railroad
