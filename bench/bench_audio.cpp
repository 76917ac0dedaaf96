// What sound costs a frame: mixing many playing sources (the menu music, UI sounds, a
// locomotive's engine and horn sources) into a 48 kHz stereo queue, and synthesising the
// built-in sounds at start-up.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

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
  std::vector<float> out(1600 * 2);
  for (auto _ : state) {
    mixer.Tick(1.0 / 60.0);
    mixer.Pull(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("sources: " + std::to_string(state.range(0)));
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(8)->Arg(32);

static void BM_SynthesiseBuiltInSounds(benchmark::State& state) {
  for (auto _ : state) {
    Engine eng(bench::QuietOptions());
    for (const auto& name : BuiltInSounds::Names()) benchmark::DoNotOptimize(BuiltInSounds::Get(name));
  }
}
BENCHMARK(BM_SynthesiseBuiltInSounds)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
