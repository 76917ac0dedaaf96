// RouteManager: the scene's routes, and the one call that puts a train on one of them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kits/railroad/Route.h"

namespace railroad {

class Locomotive;

class RouteManager : public engine::Component {
 public:
  // The scene's manager: the first one awoken; empty once it is destroyed.
  static engine::Ref<RouteManager> Instance;

  std::vector<engine::Ref<Route>> routes;
  // Where ApplyRoute puts the train when asked to use the custom position: a fraction 0..1 of
  // the route's length (clamped).
  float positionAlongRails = 0.0f;

  // Puts `locomotive` on route `routeIndex` at positionAlongRails (when
  // applyCustomPositionAlongRails) or at the route's own startPosition, facing the direction of
  // growing distance, with its connected wagons behind it on the same route. An unknown index
  // or an empty route logs an error and leaves the train where it is.
  void ApplyRoute(Locomotive* locomotive, int routeIndex, bool applyCustomPositionAlongRails);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace railroad
