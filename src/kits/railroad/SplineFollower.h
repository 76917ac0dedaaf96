// SplineFollower: keeps a vehicle on a route at a distance along it. The locomotive moves its
// follower each physics step; wagons' followers are placed by the locomotive they are coupled to.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kits/railroad/Route.h"

namespace railroad {

class SplineFollower : public engine::Component {
 public:
  engine::Ref<Route> route;
  float distance = 0;  // metres from the start of the route
  // Length of the vehicle in metres: its body is lined up with the chord between points this
  // far apart (bogie pivots at 70% of it), so it sits on the rails through curves.
  float vehicleLength = 20.0f;

  bool onRoute() const { return static_cast<bool>(route); }
  // Moves to `d` metres along the current route and places the object there.
  void SetDistance(float d);
  // Puts the object's transform on the route at `distance`, facing the direction of travel
  // (towards growing distance). Does nothing off a route.
  void Place();
  // The route distances Place reads for a vehicle at `d`: front pivot, rear pivot, centre.
  static constexpr int kPlacePoints = 3;
  void PlacePoints(float d, float* at) const;
  // Place with the route's points at PlacePoints(distance) already looked up (a train looks up
  // all its vehicles' points in one pass).
  void PlaceFrom(const engine::Vector3* points);
  // Picks the route and distance up again after they were changed from outside (a route
  // applied, a train moved for a restart): snaps the vehicle back onto the rails and, on a
  // locomotive, brings its coupled wagons along. The speed is left as it is.
  void Restart();
};

// The follower on `vehicle`'s object (added when missing), cached in `cache`, with the
// vehicle's length; locomotives and wagons hold their place on the route through it.
SplineFollower* FollowerOf(engine::Component* vehicle, engine::Ref<SplineFollower>& cache, float vehicleLength);

}  // namespace railroad
