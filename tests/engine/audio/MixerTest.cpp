// What the mixer hands the sound device: resampled, interpolated and wrapped samples, mixed on
// whichever thread pulls them while the main thread keeps ticking, and unchanged by what the
// game does to a clip after its sound was handed over.
#include <gtest/gtest.h>

#include <atomic>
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
  // thread keeps handing over ticks; with one-frame ticks the ring also grows under the pulls.
  const struct {
    const char* name;
    int ticks;
    int tickFrames;
  } cases[] = {{"frame-sized ticks", 50, kTickFrames}, {"one-frame ticks", 3000, 1}};
  const std::vector<float> ramp = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer& mixer = AudioMixer::Get();
    mixer.Open(kRate, 2, 10.0f);
    auto* s = Play(Clip(ramp), true);
    const std::size_t total = static_cast<std::size_t>(c.ticks) * c.tickFrames * 2;
    std::vector<float> heard;
    std::atomic<bool> ticked{false};
    std::thread device([&] {
      std::vector<float> chunk(3);
      while (heard.size() < total) {
        const std::size_t got = mixer.Pull(chunk);
        heard.insert(heard.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got > 0) continue;
        if (ticked) break;  // everything handed over is heard (or was lost)
        std::this_thread::yield();
      }
    });
    for (int i = 0; i < c.ticks; ++i) mixer.Tick(static_cast<double>(c.tickFrames) / kRate);
    ticked = true;
    device.join();
    ASSERT_EQ(heard.size(), total);
    for (std::size_t i = 0; i < total; ++i) ASSERT_FLOAT_EQ(heard[i], ramp[(i / 2) % ramp.size()]) << i;
    EXPECT_EQ(mixer.queued(), 0u);
    Destroy(s->gameObject());
    Tick();
    mixer.Close();
  }
}

// A clip of `frames` frames whose sample i is i / frames: every sample is told apart by value.
std::shared_ptr<AudioClip> Ramp(int frames, int rate) {
  std::vector<float> values(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
  return Clip(std::move(values), 1, rate);
}

TEST_F(MixerTest, EverySampleIsHeardOnceWhateverTheFrameTimes) {
  // Frames rarely hold a whole number of output samples: the remainder is carried to the next
  // frame, and the sound must go on from exactly where the last block ended, neither skipping
  // nor repeating (nor blending two samples) at the seams.
  constexpr int kOutRate = 48000;
  const struct {
    const char* name;
    std::vector<double> frameSeconds;  // repeated in turn
    int outChannels;
  } cases[] = {
      {"60 frames a second (800 samples each)", {1.0 / 60}, 1},
      {"61 frames a second (fractional)", {1.0 / 61}, 1},
      {"uneven frames, stereo out", {0.0131, 0.0217, 1.0 / 60, 0.0049, 0.0333}, 2},
      {"frames shorter than a sample", {1.0 / 100000, 1.0 / 70000, 1.0 / 130000}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer& mixer = AudioMixer::Get();
    mixer.Open(kOutRate, c.outChannels, 100.0f);
    constexpr int kClipFrames = 997;  // loops many times, at every offset against the frames
    auto* s = Play(Ramp(kClipFrames, kOutRate), true);
    double elapsed = 0;
    for (std::size_t i = 0; elapsed < 0.5; ++i) {
      const double dt = c.frameSeconds[i % c.frameSeconds.size()];
      mixer.Tick(dt);
      elapsed += dt;
    }
    const std::vector<float> out = PullAll();
    ASSERT_GE(out.size(), static_cast<std::size_t>(0.49 * kOutRate) * c.outChannels);
    for (std::size_t k = 0; k < out.size(); ++k) {
      const std::size_t frame = k / static_cast<std::size_t>(c.outChannels);
      ASSERT_EQ(out[k], static_cast<float>(frame % kClipFrames) / kClipFrames) << "output frame " << frame;
    }
    Destroy(s->gameObject());
    Tick();
    mixer.Close();
  }
}

TEST_F(MixerTest, ResampledSoundStaysEvenAcrossFrameSeams) {
  // A 44.1 kHz ramp played at 48 kHz (and at a pitch): consecutive output samples differ by
  // one step of the ramp, also where one frame's block meets the next.
  const struct {
    const char* name;
    float pitch;
  } cases[] = {{"rate only", 1.0f}, {"with a pitch", 1.37f}};
  constexpr int kClipRate = 44100, kOutRate = 48000, kClipFrames = 44100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer& mixer = AudioMixer::Get();
    mixer.Open(kOutRate, 1, 100.0f);
    auto* s = Play(Ramp(kClipFrames, kClipRate), false, c.pitch);
    for (int i = 0; i < 40; ++i) mixer.Tick(1.0 / 61);  // well inside the clip at either pitch
    const std::vector<float> out = PullAll();
    const double step = static_cast<double>(c.pitch) * kClipRate / kOutRate / kClipFrames;
    ASSERT_GT(out.size(), 1000u);
    for (std::size_t k = 1; k < out.size(); ++k)
      ASSERT_NEAR(out[k] - out[k - 1], step, step * 0.01) << "output frame " << k;
    Destroy(s->gameObject());
    Tick();
    mixer.Close();
  }
}

TEST_F(MixerTest, WhatTheGameDoesToASourceMovesTheSoundWithIt) {
  // The mixer's own position follows the source where the game moves it, and keeps going
  // through a mute or a pause as the source's position does.
  constexpr int kClipFrames = 4096;
  const struct {
    const char* name;
    void (*act)(AudioSource*);
    int expectedFirst;  // the clip frame the block after the act begins at
  } cases[] = {
      // Two ticks played, the third muted (it moves on unheard), then heard again.
      {"muted for a tick", [](AudioSource* s) { s->mute = true; }, 3 * kTickFrames},
      // A pause holds the position: what follows starts where the pause began.
      {"paused for a tick", [](AudioSource* s) { s->Pause(); }, 2 * kTickFrames},
      {"moved with SetTimeSamples", [](AudioSource* s) { s->SetTimeSamples(1000); }, 1000},
      {"restarted by Play", [](AudioSource* s) { s->Play(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer& mixer = AudioMixer::Get();
    mixer.Open(kRate, 1, 100.0f);
    auto* s = Play(Ramp(kClipFrames, kRate));
    Tick(2);
    c.act(s);
    const bool waitsATick = s->mute || s->isPaused();
    if (waitsATick) {
      Tick();
      s->mute = false;
      s->UnPause();
    }
    std::vector<float> before(AudioMixer::Get().queued());
    mixer.Pull(before);
    Tick();
    const std::vector<float> out = PullAll();
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kTickFrames));
    for (int k = 0; k < kTickFrames; ++k)
      ASSERT_EQ(out[static_cast<std::size_t>(k)], static_cast<float>(c.expectedFirst + k) / kClipFrames) << k;
    Destroy(s->gameObject());
    Tick();
    mixer.Close();
  }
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

TEST_F(MixerTest, TheQueueHoldsWhatItsCapSaysHoweverShortTheFrames) {
  // Nobody pulls for a while: what waits is the newest second, in order, whether it came in
  // frames of one sample or of many (many more frames than the hand-over starts with).
  const int tickFrames[] = {1, 3, kTickFrames};
  constexpr int kClipFrames = 1500;
  for (int frames : tickFrames) {
    SCOPED_TRACE(frames);
    AudioMixer& mixer = AudioMixer::Get();
    mixer.Open(kRate, 1, 1.0f);
    auto* s = Play(Ramp(kClipFrames, kRate), true);
    const int ticks = 3 * kRate / frames;
    for (int i = 0; i < ticks; ++i) mixer.Tick(static_cast<double>(frames) / kRate);
    ASSERT_EQ(mixer.queued(), static_cast<std::size_t>(kRate));
    const std::vector<float> out = PullAll();
    const std::size_t produced = static_cast<std::size_t>(ticks) * frames;
    for (std::size_t k = 0; k < out.size(); ++k) {
      const std::size_t frame = produced - out.size() + k;
      ASSERT_EQ(out[k], static_cast<float>(frame % kClipFrames) / kClipFrames) << k;
    }
    Destroy(s->gameObject());
    Tick();
    mixer.Close();
  }
}

TEST_F(MixerTest, NobodyPullingForLongKeepsTheNewestSoundInOrder) {
  // Far more ticks than the hand-over starts with: what is left to hear is still one unbroken run of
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
