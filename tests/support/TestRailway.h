// A straight two-kilometre railway with its route manager, for scene fixtures that need a
// track under a train. Call it inside a scene builder.
#pragma once

#include "engine/core/GameObject.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"

namespace testing_support {

inline railroad::RouteManager* BuildStraightRailway() {
  auto* railway = engine::GameObject::Create("Railway");
  auto* manager = railway->AddComponent<railroad::RouteManager>();
  auto* track = engine::GameObject::Create("Track", railway->transform());
  auto* route = track->AddComponent<railroad::Route>();
  auto* spline = track->AddComponent<railroad::Spline>();
  spline->controlPoints = {{0, 0, 0}, {0, 0, 1000}, {0, 0, 2000}};
  route->splines = {spline};
  manager->routes = {route};
  return manager;
}

}  // namespace testing_support
