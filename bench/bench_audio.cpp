// What sound costs a frame: mixing many playing sources (the menu music, UI sounds, a
// locomotive's engine and horn sources) into 48 kHz stereo, and synthesising the built-in
// sounds at start-up. BM_MixFrame is the whole of one frame's sound (the main thread's
// hand-over plus the audio thread's mixing); its counters split it: tick_us is what the main
// thread pays, mix_us what the audio thread pays.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/BuiltInSounds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

// One 1/60 s frame with N looping sources at pitch 1.1 (interpolated reads).
static void BM_MixFrame(benchmark::State& state) {
  Engine eng(bench::QuietOptions());
  auto music = BuiltInSounds::Get("MenuMusic");
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->clip = music;
    s->loop = true;
    s->pitch = 1.1f;
    s->Play();
  }
  AudioMixer& mixer = AudioMixer::Get();
  mixer.Open(48000, 2);
  std::vector<float> out(800 * 2);
  using Clock = std::chrono::steady_clock;
  double tickSeconds = 0, mixSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    mixer.Tick(1.0 / 60.0);
    const auto t1 = Clock::now();
    mixer.Pull(out);
    const auto t2 = Clock::now();
    tickSeconds += std::chrono::duration<double>(t1 - t0).count();
    mixSeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(out.data());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["tick_us"] = tickSeconds / n * 1e6;
  state.counters["mix_us"] = mixSeconds / n * 1e6;
  state.SetLabel("sources: " + std::to_string(state.range(0)));
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(8)->Arg(32);

// The main thread's share of sound in a headless drive (nothing opened the mixer): moving the
// sources on. Half of them sound, as in a standing train (engine idle, coaches); the rest wait.
static void BM_TickSourcesHeadless(benchmark::State& state) {
  Engine eng(bench::QuietOptions());
  auto music = BuiltInSounds::Get("MenuMusic");
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = music;
    s->loop = true;
    if (i % 2 == 0) s->Play();
  }
  AudioMixer& mixer = AudioMixer::Get();
  for (auto _ : state) mixer.Tick(1.0 / 60.0);
  state.SetLabel("sources: " + std::to_string(state.range(0)) + ", half playing");
}
BENCHMARK(BM_TickSourcesHeadless)->Arg(32);

static void BM_SynthesiseBuiltInSounds(benchmark::State& state) {
  for (auto _ : state) {
    Engine eng(bench::QuietOptions());
    for (const auto& name : BuiltInSounds::Names()) benchmark::DoNotOptimize(BuiltInSounds::Get(name));
  }
}
BENCHMARK(BM_SynthesiseBuiltInSounds)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
