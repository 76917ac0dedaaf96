// What a driving frame costs in the railroad kit and physics: a locomotive with 10 wagons at
// speed on a 6 km route, with 300 scenery colliders and 60 trigger volumes along it.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
using namespace railroad;

namespace {
struct Counter : Component {
  int calls = 0;
  void OnTriggerStay(Collider*) override { ++calls; }
};

// A winding route of six 1 km splines, the train at its start, scenery and volumes beside it.
Locomotive* BuildDrive() {
  auto* route = GameObject::Create("Route")->AddComponent<Route>();
  float x = 0, z = 0;
  for (int s = 0; s < 6; ++s) {
    auto* spline = GameObject::Create("Spline")->AddComponent<Spline>();
    for (int i = 0; i <= 10; ++i) {
      if (i > 0 || s > 0) {
        z += 100;
        x = 80 * std::sin(z / 700.0f);
      }
      if (i == 0 && s > 0) continue;
      spline->controlPoints.push_back({x, 0, z});
    }
    if (s > 0) spline->controlPoints.insert(spline->controlPoints.begin(), route->splines.back()->controlPoints.back());
    route->splines.emplace_back(spline);
  }
  for (int i = 0; i < 300; ++i) {
    auto* go = GameObject::Create("Tree");
    go->transform()->SetPosition(route->GetPoint(i * 20.0f) + Vector3(12, 0, 0));
    go->AddComponent<BoxCollider>()->size = {2, 8, 2};
  }
  for (int i = 0; i < 60; ++i) {
    auto* go = GameObject::Create("Volume");
    go->transform()->SetPosition(route->GetPoint(i * 100.0f));
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {8, 8, 8};
    go->AddComponent<Counter>();
  }
  auto* loco = GameObject::Create("Loco")->AddComponent<Locomotive>();
  loco->gameObject()->tag = "Loco";
  loco->AddComponent<BoxCollider>()->size = {3, 4, 20};
  std::vector<GameObject*> wagons;
  for (int i = 0; i < 10; ++i) {
    auto* go = GameObject::Create("Wagon");
    go->AddComponent<Wagon>();
    go->AddComponent<BoxCollider>()->size = {3, 4, 20};
    wagons.push_back(go);
  }
  loco->AddWagons(wagons);
  auto* mgr = GameObject::Create("RouteManager")->AddComponent<RouteManager>();
  mgr->routes.emplace_back(route);
  mgr->positionAlongRails = 0.05f;
  mgr->ApplyRoute(loco, 0, true);
  loco->maxSpeed = 120;
  loco->enginesOn = true;
  loco->acceleration = 1;
  loco->speed = 100;
  return loco;
}
}  // namespace

static void BM_DrivingFrameTrainOf11WithScenery(benchmark::State& state) {
  Engine eng(bench::QuietOptions());
  auto* loco = BuildDrive();
  eng.Step(0.02);
  for (auto _ : state) {
    eng.Step(0.02);
    if (loco->speed == 0) {  // reached the end: back to the start
      loco->splineFollower()->distance = 300;
      loco->speed = 100;
    }
  }
}
BENCHMARK(BM_DrivingFrameTrainOf11WithScenery);

// Ten simulated minutes of that drive, headless, at 50 frames a second.
static void BM_TenSimulatedMinutes(benchmark::State& state) {
  for (auto _ : state) {
    Engine eng(bench::QuietOptions());
    auto* loco = BuildDrive();
    loco->maxSpeed = 30;  // 5 km in 10 minutes
    auto start = std::chrono::steady_clock::now();
    eng.RunFor(600);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["wall_s"] = secs;
  }
}
BENCHMARK(BM_TenSimulatedMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
