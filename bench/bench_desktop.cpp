// What drawing a frame costs: the "Ayodhya" route scene with a full train at the start of a
// drive (world and UI), drawn off-screen with the software renderer at two screen sizes. A
// window with a hardware renderer draws the same polygons faster; this is the floor that
// headless screenshots and photo-mode captures pay. The fixed-count variants draw inside
// OneDrawnFrame, so callgrind can count a frame's instructions alone (run from the checkout):
//   valgrind --tool=callgrind --toggle-collect='*OneDrawnFrame*' bench_desktop --benchmark_filter=frames:20
//
// And what sound adds to a window's frame: the same drive's main-thread frame headless and
// with the mixer open at 48 kHz stereo while a device thread drains it as SDL's callback does
// (1024-frame buffers at the device's pace). Prints both and their ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "app/desktop/AudioOutput.h"
#include "app/desktop/Desktop.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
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

[[gnu::noinline]] void OneDrawnFrame(int w, int h) {
  auto frame = desktop::RenderOffscreen(w, h);
  benchmark::DoNotOptimize(frame->pixels().data());
}

void BM_DrawRouteFrame(benchmark::State& state) {
  auto eng = StartScene();
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Screen::SetResolution(w, h);
  desktop::RenderOffscreen(w, h);  // fonts and textures loaded once, as in a running window
  for (auto _ : state) OneDrawnFrame(w, h);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  desktop::RemoveOffscreenCapture();
  Screen::SetResolution(1920, 1080);
}
BENCHMARK(BM_DrawRouteFrame)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRouteFrame)
    ->Name("BM_DrawRouteFrame/frames:20")
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

double g_headlessUs = 0;
double g_withSoundUs = 0;

[[gnu::noinline]] void DriveFrame(Engine& eng) { eng.Step(1.0 / 60.0); }

void DriveFrames(benchmark::State& state, bool sound) {
  auto eng = StartScene();
  AudioMixer& mixer = AudioMixer::Get();
  std::atomic<bool> stop{false};
  std::thread device;
  if (sound) {
    mixer.Open(48000, 2, 4 * 1024.0f / 48000);
    device = std::thread([&] {
      std::vector<float> buffer(1024 * 2);
      bool priming = true;
      auto next = std::chrono::steady_clock::now();
      while (!stop.load()) {
        desktop::AudioOutput::Fill(mixer, buffer.data(), static_cast<int>(buffer.size()), priming, buffer.size() * 2);
        next += std::chrono::microseconds(1024 * 1000000 / 48000);
        std::this_thread::sleep_until(next);
      }
    });
  }
  int playing = 0;
  for (auto* s : FindObjectsOfType<AudioSource>()) playing += s->isPlaying() ? 1 : 0;
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DriveFrame(*eng);
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  stop = true;
  if (device.joinable()) device.join();
  mixer.Close();
  const double us = seconds / static_cast<double>(state.iterations()) * 1e6;
  (sound ? g_withSoundUs : g_headlessUs) = us;
  state.counters["frame_us"] = us;
  state.counters["playing_sources"] = playing;
}

void BM_DriveFrameHeadless(benchmark::State& state) { DriveFrames(state, false); }
BENCHMARK(BM_DriveFrameHeadless)->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_DriveFrameWithSound(benchmark::State& state) { DriveFrames(state, true); }
BENCHMARK(BM_DriveFrameWithSound)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_headlessUs > 0 && g_withSoundUs > 0)
    std::printf("\nmain-thread drive frame: headless %.1f us, with sound %.1f us, ratio %.2f\n", g_headlessUs,
                g_withSoundUs, g_withSoundUs / g_headlessUs);
  return 0;
}
