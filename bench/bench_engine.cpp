// What one frame costs with many live components and routines, and what a scene build costs.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
// Update does next to nothing, so a frame's time is mostly the engine's own calls and resumes.
struct Spinner : Component {
  float angle = 0;
  void Update() override { angle += 1.0f; }
};

// Never returns, so every routine started stays live for the whole run, adding one to the caller's
// counter each time round.
Routine Ticker(int* counter) {
  while (true) {
    ++*counter;
    co_await NextFrame{};
  }
}

}  // namespace

static void BM_FrameWith1000ComponentsAnd1000Routines(benchmark::State& state) {
  Engine eng(bench::QuietOptions());
  int counter = 0;
  for (int i = 0; i < 1000; ++i) {
    auto* go = GameObject::Create("obj" + std::to_string(i));
    auto* s = go->AddComponent<Spinner>();
    s->StartRoutine(Ticker(&counter));
  }
  // One untimed frame first keeps first-frame work out of the measured ones.
  eng.Step();
  for (auto _ : state) eng.Step(1.0 / 60);
  state.counters["routine_resumes"] = counter;
}
BENCHMARK(BM_FrameWith1000ComponentsAnd1000Routines)->Unit(benchmark::kMicrosecond);

static void BM_BuildSceneOf1000Objects(benchmark::State& state) {
  Engine eng(bench::QuietOptions());
  SceneManager::AddToBuild("Boot", [] {});
  SceneManager::AddToBuild("Big", [] {
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 999; ++i) GameObject::Create("child" + std::to_string(i), root->transform())->AddComponent<Spinner>();
  });
  // Even values load Big and odd ones the empty Boot, so the reported time is the mean of building
  // 1000 objects (the root and 999 children) and of replacing them with an empty scene.
  int which = 0;
  for (auto _ : state) {
    SceneManager::LoadScene(which++ % 2 == 0 ? "Big" : "Boot");
    eng.Step();
  }
}
BENCHMARK(BM_BuildSceneOf1000Objects)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
