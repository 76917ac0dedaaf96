// Small tracks and trains for the railroad kit's tests.
#pragma once

#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/Wagon.h"

namespace railtest {

using engine::Vector3;

// Each maker creates its own game object and returns a pointer to the component on it, except
// MakeWagons, which returns the objects. Nothing is placed on a track until a test calls
// ApplyRoute on a manager.
class RailTest : public testing_support::EngineTest {
 protected:
  // A spline through `points` on its own object.
  railroad::Spline* MakeSpline(std::vector<Vector3> points) {
    auto* s = engine::GameObject::Create("Spline")->AddComponent<railroad::Spline>();
    s->controlPoints = std::move(points);
    return s;
  }
  // The order of `splines` is the order along the track, so distances run on from one spline into
  // the next.
  railroad::Route* MakeRoute(std::vector<railroad::Spline*> splines) {
    auto* r = engine::GameObject::Create("Route")->AddComponent<railroad::Route>();
    for (auto* s : splines) r->splines.emplace_back(s);
    return r;
  }
  // A straight route along +Z of `length` metres, in two splines joined halfway.
  railroad::Route* StraightRoute(float length) {
    // For 1000 m the points lie at 0, 250, 500 and at 500, 750, 1000, so even a straight track has
    // a joint to cross.
    float h = length / 2;
    return MakeRoute({MakeSpline({{0, 0, 0}, {0, 0, h / 2}, {0, 0, h}}),
                      MakeSpline({{0, 0, h}, {0, 0, h * 1.5f}, {0, 0, length}})});
  }
  railroad::Locomotive* MakeLoco(float length = 20) {
    auto* go = engine::GameObject::Create("Loco");
    // Trigger tests tell the locomotive from its wagons by this tag.
    go->tag = "Loco";
    auto* l = go->AddComponent<railroad::Locomotive>();
    l->length = length;
    return l;
  }
  // The wagons come uncoupled and in order, front first, ready for AddWagons. With the defaults,
  // neighbouring centres end up 10 + 1 + 10 = 21 m apart.
  std::vector<engine::GameObject*> MakeWagons(int n, float length = 20, float gap = 1) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
      auto* go = engine::GameObject::Create("Wagon" + std::to_string(i));
      auto* w = go->AddComponent<railroad::Wagon>();
      w->length = length;
      w->couplerGap = gap;
      out.push_back(go);
    }
    return out;
  }
  // A route's place in `routes` is the index ApplyRoute takes.
  railroad::RouteManager* MakeManager(std::vector<railroad::Route*> routes) {
    auto* m = engine::GameObject::Create("RouteManager")->AddComponent<railroad::RouteManager>();
    for (auto* r : routes) m->routes.emplace_back(r);
    return m;
  }
};

}  // namespace railtest
