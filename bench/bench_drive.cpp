// What a drive costs: one frame of a route scene with a locomotive, 8 coaches and 2
// end-of-train vehicles running at speed, the same train standing, the frame on a route with
// four times the scenery and volumes, and a headless run of 10 simulated minutes of it.
//
// Run from the checkout (the assets are found from there). Instruction counts: the frames run
// inside OneDriveFrame, so callgrind can count them alone:
//   valgrind --tool=callgrind --toggle-collect='*OneDriveFrame*' bench_drive --benchmark_filter=frames:2000
// and the total divided by 2000 (per benchmark run) is one frame.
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
#include "game/scenes/boot/GameScenes.h"
#include "game/scenes/routes/RouteScenes.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/TrainControlsPanel.h"
#include "kits/railroad/Wagon.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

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
  // The app-wide services come up before the route, as for a player's drive (the game's boot
  // scene or --route): the route's components find them and the frames run what a player's run.
  SceneManager::AddToBuild("AppServices", [] { game::BuildAppServices(); });
  SceneManager::LoadScene("AppServices");
  eng->Step(0);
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

// One frame; out of line so that an instruction count can be limited to it.
[[gnu::noinline]] void OneDriveFrame(Engine& eng) { eng.Step(0.02); }

// Copies of every collider that is not on the train, each a little aside from the one it
// copies (so the copies stand where scenery and volumes stand, and are met as they are).
void AddScenery(railroad::Locomotive& loco, int copies) {
  std::vector<Transform*> train{loco.transform()};
  for (auto& w : loco.connectedWagons)
    if (w) train.push_back(w->transform());
  std::vector<Collider*> originals;
  for (Collider* c : PhysicsWorld::Get().Active()) {
    bool onTrain = false;
    for (Transform* t : train) onTrain = onTrain || c->transform()->IsChildOf(t);
    if (!onTrain) originals.push_back(c);
  }
  for (int k = 1; k <= copies; ++k)
    for (Collider* c : originals) {
      auto* go = GameObject::Create(c->gameObject()->name + " copy");
      Transform* t = go->transform();
      t->SetPosition(c->transform()->position() + c->transform()->right() * (0.37f * static_cast<float>(k)));
      t->SetRotation(c->transform()->rotation());
      t->SetLocalScale(c->transform()->lossyScale());
      Collider* copy = nullptr;
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        auto* b = go->AddComponent<BoxCollider>();
        b->size = box->size;
        copy = b;
      } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
        auto* sp = go->AddComponent<SphereCollider>();
        sp->radius = sphere->radius;
        copy = sp;
      }
      if (!copy) continue;
      copy->center = c->center;
      copy->isTrigger = c->isTrigger;
      go->layer = c->gameObject()->layer;
    }
}

// Frames of Ayodhya with the train held at `kmh` (0: standing), on a route with `scenery`
// times its scenery and volumes.
void RunDrive(benchmark::State& state, float kmh, int scenery) {
  auto eng = StartDrive("Ayodhya", kmh);
  auto* loco = Loco();
  if (!loco || loco->connectedWagonCount() != 10) {
    state.SkipWithError("the Ayodhya train did not build");
    return;
  }
  if (scenery > 1) AddScenery(*loco, scenery - 1);
  if (kmh > 0) eng->RunUntil([&] { return loco->speed >= kmh - 10; }, 120);
  else eng->RunFor(2);
  float turnBack = 0.9f * loco->splineFollower()->route->length();
  for (auto _ : state) {
    OneDriveFrame(*eng);
    if (loco->splineFollower()->distance > turnBack) {
      state.PauseTiming();
      railroad::RouteManager::Instance->positionAlongRails = 0.05f;
      railroad::RouteManager::Instance->ApplyRoute(loco, 0, true);
      state.ResumeTiming();
    }
  }
  state.counters["speed_kmh"] = loco->speed;
  state.counters["vehicles"] = 1 + loco->connectedWagonCount();
  state.counters["colliders"] = static_cast<double>(PhysicsWorld::Get().Active().size());
}

static void BM_DriveFrameAtSpeed(benchmark::State& state) { RunDrive(state, 90, 1); }
BENCHMARK(BM_DriveFrameAtSpeed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriveFrameAtSpeed)->Name("BM_DriveFrameAtSpeed/frames:2000")->Iterations(2000)->Unit(benchmark::kMicrosecond);

static void BM_StandingTrainFrame(benchmark::State& state) { RunDrive(state, 0, 1); }
BENCHMARK(BM_StandingTrainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandingTrainFrame)->Name("BM_StandingTrainFrame/frames:2000")->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The frame at speed with 1x and 4x the scenery: the cost should follow what moves.
static void BM_DriveFrameScenery(benchmark::State& state) { RunDrive(state, 90, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DriveFrameScenery)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriveFrameScenery)->Name("BM_DriveFrameScenery/frames:2000")->Arg(1)->Arg(4)->Iterations(2000)->Unit(benchmark::kMicrosecond);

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
