// What drawing a frame costs: the "Ayodhya" route scene with a full train at the start of a
// drive (world and UI), drawn off-screen with the software renderer at two screen sizes. A
// window with a hardware renderer draws the same polygons faster; this is the floor that
// headless screenshots and photo-mode captures pay.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "app/desktop/Desktop.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/io/Texture2D.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/routes/RouteScenes.h"

using namespace engine;

namespace {

std::unique_ptr<Engine> StartScene() {
  auto eng = std::make_unique<Engine>(bench::QuietOptions(42));
  SceneManager::AddToBuild("Boot", [] {});
  SceneManager::AddToBuild("UI", [] {});
  game::RegisterRouteScenes();
  TrainSelector::coachLimit = 8;
  SceneManager::LoadScene("Ayodhya");
  eng->RunFor(1.0);
  return eng;
}

void BM_DrawRouteFrame(benchmark::State& state) {
  auto eng = StartScene();
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Screen::SetResolution(w, h);
  desktop::RenderOffscreen(w, h);  // fonts and textures loaded once, as in a running window
  for (auto _ : state) {
    auto frame = desktop::RenderOffscreen(w, h);
    benchmark::DoNotOptimize(frame->pixels().data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  desktop::RemoveOffscreenCapture();
  Screen::SetResolution(1920, 1080);
}
BENCHMARK(BM_DrawRouteFrame)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
