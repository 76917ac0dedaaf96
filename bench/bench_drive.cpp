// What a drive costs: one frame of a route scene with a locomotive, 8 coaches and 2
// end-of-train vehicles running at speed, and a headless run of 10 simulated minutes of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/routes/RouteScenes.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace engine;

namespace {

namespace TC = kestovarstudio::Trains::Coach;

// Asks for `kmh` as a player would: through the throttle slider when the scene has the
// driving controls, else straight on the locomotive.
void Demand(railroad::Locomotive& loco, float kmh) {
  auto* panel = FindObjectOfType<railroad::TrainControlsPanel>();
  if (panel && panel->throttleSlider) {
    panel->throttleSlider->SetValue(kmh);
    return;
  }
  loco.acceleration = kmh / loco.maxSpeed;
}

std::unique_ptr<Engine> StartDrive(const char* route, float demandKmh) {
  auto eng = std::make_unique<Engine>(bench::QuietOptions(42));
  SceneManager::AddToBuild("Boot", [] {});
  SceneManager::AddToBuild("UI", [] {});
  game::RegisterRouteScenes();
  TrainSelector::locomotiveType = LocomotiveType::Wap7;
  TrainSelector::coachType = TC::CoachType::LHB;
  TrainSelector::eogType = TC::EOGType::LHB_EOG;
  TrainSelector::coachLimit = 8;
  SceneManager::LoadScene(route);
  eng->Step();
  if (auto loco = TrainManager::Instance ? TrainManager::Instance->Locomotive()->CurrentLocomotive() : nullptr) {
    loco->maxSpeed = 150;
    loco->accelerationRate = 2;
    loco->enginesOn = true;
    Demand(*loco, demandKmh);
  }
  return eng;
}

railroad::Locomotive* Loco() {
  return TrainManager::Instance ? TrainManager::Instance->Locomotive()->CurrentLocomotive().get() : nullptr;
}

}  // namespace

static void BM_DriveFrameAtSpeed(benchmark::State& state) {
  auto eng = StartDrive("Ayodhya", 90);
  auto* loco = Loco();
  if (!loco || loco->connectedWagonCount() != 10) {
    state.SkipWithError("the Ayodhya train did not build");
    return;
  }
  eng->RunUntil([&] { return loco->speed >= 80; }, 120);
  float turnBack = 0.9f * loco->splineFollower()->route->length();
  for (auto _ : state) {
    eng->Step(0.02);
    if (loco->splineFollower()->distance > turnBack) {
      state.PauseTiming();
      railroad::RouteManager::Instance->positionAlongRails = 0.05f;
      railroad::RouteManager::Instance->ApplyRoute(loco, 0, true);
      state.ResumeTiming();
    }
  }
  state.counters["speed_kmh"] = loco->speed;
  state.counters["vehicles"] = 1 + loco->connectedWagonCount();
}
BENCHMARK(BM_DriveFrameAtSpeed)->Unit(benchmark::kMicrosecond);

static void BM_HeadlessTenMinuteDrive(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = StartDrive("Mumbai", 70);  // about 12 km of the 12.5 km line in 10 minutes
    auto* loco = Loco();
    if (!loco) {
      state.SkipWithError("the Mumbai train did not build");
      return;
    }
    state.ResumeTiming();
    eng->RunFor(600.0);
    state.PauseTiming();
    state.counters["km_driven"] = loco->splineFollower()->distance / 1000.0;
    state.counters["game_seconds"] = Time::Elapsed();
    eng.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessTenMinuteDrive)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
