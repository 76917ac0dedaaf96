// What the mixer hands the sound device: resampled, interpolated and wrapped samples, mixed on
// whichever thread pulls them while the main thread keeps ticking, and unchanged by what the
// game does to a clip after its sound was handed over.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Ticks of 1/64 s at 1024 frames a second: 16 whole frames a tick, with no rounding carried
// between ticks, so every position below is exact.
constexpr int kRate = 1024;
constexpr int kTickFrames = 16;

// A clip whose samples are `values` (interleaved when `channels` > 1).
std::shared_ptr<AudioClip> Clip(std::vector<float> values, int channels = 1, int rate = kRate) {
  auto c = AudioClip::Create("clip", static_cast<int>(values.size()) / channels, channels, rate);
  c->SetData(values);
  return c;
}

class MixerTest : public testing_support::EngineTest {
 protected:
  AudioSource* Play(std::shared_ptr<AudioClip> clip, bool loop = false, float pitch = 1.0f) {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    s->pitch = pitch;
    s->Play();
    return s;
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) eng().Step(1.0 / 64);
  }
  std::vector<float> PullAll() {
    std::vector<float> out(AudioMixer::Get().queued());
    AudioMixer::Get().Pull(out);
    return out;
  }
};

TEST_F(MixerTest, ResamplesInterpolatesAndWrapsAcrossTheLoopSeam) {
  struct Case {
    const char* name;
    std::vector<float> clip;
    int clipChannels;
    int outChannels;
    bool loop;
    float pitch;
    std::vector<float> expected;  // the first output samples of one tick
  };
  const Case cases[] = {
      // Half speed: every other output frame falls halfway between two clip frames, and the
      // frame after the last one interpolates back towards the first.
      {"half speed, looping", {0.0f, 0.2f, 0.4f, 0.6f}, 1, 1, true, 0.5f,
       {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f, 0.0f, 0.1f}},
      // Without a loop the last frame fades towards silence, then the clip stops.
      {"half speed, once", {0.0f, 0.2f, 0.4f, 0.6f}, 1, 1, false, 0.5f,
       {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f, 0.0f, 0.0f}},
      // Faster than one clip frame per output frame wraps inside a tick.
      {"one and a half speed, looping", {0.0f, 0.2f, 0.4f, 0.6f}, 1, 1, true, 1.5f,
       {0.0f, 0.3f, 0.6f, 0.1f, 0.4f, 0.3f, 0.2f, 0.5f}},
      // A mono clip is heard on every output channel.
      {"mono clip, stereo out", {0.1f, 0.2f, 0.3f}, 1, 2, true, 1.0f,
       {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.1f, 0.1f}},
      // A stereo clip keeps its channels, and is their mean on a mono output.
      {"stereo clip, stereo out", {0.1f, -0.1f, 0.3f, -0.3f}, 2, 2, true, 1.0f,
       {0.1f, -0.1f, 0.3f, -0.3f, 0.1f, -0.1f}},
      {"stereo clip, mono out", {0.1f, 0.3f, 0.5f, 0.7f}, 2, 1, true, 1.0f, {0.2f, 0.6f, 0.2f, 0.6f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer::Get().Open(kRate, c.outChannels);
    auto* s = Play(Clip(c.clip, c.clipChannels), c.loop, c.pitch);
    Tick();
    const std::vector<float> out = PullAll();
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kTickFrames * c.outChannels));
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6) << i;
    if (!c.loop) {
      for (std::size_t i = c.expected.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0.0f) << i;
    }
    Destroy(s->gameObject());
    Tick();
    AudioMixer::Get().Close();
  }
}

TEST_F(MixerTest, AnotherThreadPullingOddChunksHearsTheWholeStreamInOrder) {
  // Stereo output pulled 3 samples at a time, so frames split across pulls, while the main
  // thread keeps handing over ticks.
  const std::vector<float> ramp = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  AudioMixer& mixer = AudioMixer::Get();
  mixer.Open(kRate, 2, 10.0f);
  Play(Clip(ramp), true);
  constexpr int kTicks = 50;
  const std::size_t total = kTicks * kTickFrames * 2;
  std::vector<float> heard;
  std::thread device([&] {
    std::vector<float> chunk(3);
    while (heard.size() < total) {
      const std::size_t got = mixer.Pull(chunk);
      heard.insert(heard.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
      if (got == 0) std::this_thread::yield();
    }
  });
  Tick(kTicks);
  device.join();
  ASSERT_EQ(heard.size(), total);
  for (std::size_t i = 0; i < total; ++i) ASSERT_FLOAT_EQ(heard[i], ramp[(i / 2) % ramp.size()]) << i;
  EXPECT_EQ(mixer.queued(), 0u);
}

TEST_F(MixerTest, SoundHandedOverKeepsItsSamplesWhateverHappensToTheClip) {
  struct Case {
    const char* name;
    void (*change)(std::shared_ptr<AudioClip>&, GameObject*);
  };
  const Case cases[] = {
      {"refilled", [](std::shared_ptr<AudioClip>& c, GameObject*) { c->SetData(std::vector<float>(kRate, 0.9f)); }},
      // As a bundle unloaded without keeping its objects empties its clips.
      {"emptied", [](std::shared_ptr<AudioClip>& c, GameObject*) { *c = *AudioClip::Create("gone", 0, 1, kRate); }},
      // The source's object goes at the end of the next frame, taking the last reference.
      {"destroyed with its source", [](std::shared_ptr<AudioClip>& c, GameObject* go) {
         c.reset();
         Destroy(go);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer::Get().Open(kRate, 1);
    auto clip = Clip(std::vector<float>(kRate, 0.5f));
    auto* s = Play(clip, true);
    Tick();  // handed over, not yet mixed
    GameObject* go = s->gameObject();
    c.change(clip, go);
    Tick();
    std::vector<float> out(kTickFrames, -1.0f);
    ASSERT_EQ(AudioMixer::Get().Pull(out), out.size());
    for (float v : out) EXPECT_FLOAT_EQ(v, 0.5f);
    if (clip) {
      EXPECT_TRUE(clip->data().empty() || clip->data()[0] != 0.5f) << "the clip itself changed";
    }
    if (clip) Destroy(go);
    Tick();
    AudioMixer::Get().Close();
    Tick();
  }
}

TEST_F(MixerTest, NobodyPullingForLongKeepsTheNewestSoundInOrder) {
  // Far more ticks than the hand-over holds: what is left to hear is still one unbroken run of
  // the clip that ends at the newest tick.
  const std::vector<float> ramp = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
  AudioMixer& mixer = AudioMixer::Get();
  mixer.Open(kRate, 1, 100.0f);
  Play(Clip(ramp), true);
  constexpr int kTicks = 400;
  Tick(kTicks);
  const std::vector<float> out = PullAll();
  ASSERT_FALSE(out.empty());
  ASSERT_EQ(out.size() % kTickFrames, 0u);
  const std::size_t first = kTicks * kTickFrames - out.size();  // the output frame the run starts at
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], ramp[(first + i) % ramp.size()]) << i;
  EXPECT_EQ(mixer.queued(), 0u);
}

}  // namespace
