/*
 * Holds the scene's routes and puts a train on one of them. ApplyRoute checks all its inputs
 * before it writes anything, so a refused call leaves the train untouched.
 */
#include "kits/railroad/RouteManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/SplineFollower.h"

using namespace engine;

namespace railroad {

Ref<RouteManager> RouteManager::Instance;

void RouteManager::Awake() {
  if (!Instance) Instance = this;
}

void RouteManager::OnDestroy() {
  // A surplus manager being destroyed must not empty the slot the first one holds.
  if (Instance.get() == this) Instance.reset();
}

void RouteManager::ApplyRoute(Locomotive* locomotive, int routeIndex, bool applyCustomPositionAlongRails) {
  if (!locomotive) {
    Debug::LogError("[RouteManager] ApplyRoute: no locomotive");
    return;
  }
  if (routeIndex < 0 || routeIndex >= static_cast<int>(routes.size()) || !routes[static_cast<size_t>(routeIndex)]) {
    Debug::LogError("[RouteManager] ApplyRoute: no route " + std::to_string(routeIndex));
    return;
  }
  Route* route = routes[static_cast<size_t>(routeIndex)].get();
  // With no live spline, every distance looks up to the route object's own position, which would
  // stack the whole train there.
  if (route->length() <= 0) {
    Debug::LogError("[RouteManager] ApplyRoute: route " + std::to_string(routeIndex) + " has no track");
    return;
  }
  float fraction = applyCustomPositionAlongRails ? positionAlongRails : route->startPosition;
  SplineFollower* f = locomotive->splineFollower();
  f->route = route;
  // A fraction of 0.25 on an 800 m route gives distance 200.
  f->distance = route->DistanceAt(fraction);
  locomotive->RecalculateOffset();
  f->Restart();
}

}  // namespace railroad
