/*
 * Steps the engine in frames of 0.02 s and checks where sources stand in their clips, when they
 * stop, and what samples the mixer makes of them. Clips hold one repeated value at 1000 Hz, so
 * positions and sums can be worked out by hand. Tests that look only at a source never open the
 * mixer. Those that look at output open it first, step so that a block is queued, then pull that
 * block. The mixer and the listener are reached through static calls, so their settings apply to
 * every source in a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/BuiltInSounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

using namespace engine;

namespace {

// A mono clip whose every sample is `value`.
std::shared_ptr<AudioClip> Constant(float seconds, float value, int rate = 1000) {
  // Adding a half rounds to the nearest sample, since a float product just under a whole number
  // would lose one in the cast. 0.01 s at 1000 Hz gives 10.
  int n = static_cast<int>(seconds * rate + 0.5f);
  auto c = AudioClip::Create("const", n, 1, rate);
  std::vector<float> d(static_cast<size_t>(n), value);
  c->SetData(d);
  return c;
}

class AudioTest : public testing_support::EngineTest {
 protected:
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    auto* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    // A new source plays on awake unless told otherwise, which the prefab test below depends on.
    // Turning it off here leaves the start to each test's own Play call.
    s->playOnAwake = playOnAwake;
    s->clip = std::move(clip);
    return s;
  }
};

// Position is frames × 0.02 s × pitch: 10 frames at double pitch reach 0.4 s, which is sample 400.
TEST_F(AudioTest, PositionAdvancesWithFramesScaledByPitch) {
  struct Case { const char* name; float pitch; int frames; float expected; };
  const Case cases[] = {
      {"normal", 1.0f, 10, 0.2f},
      {"double", 2.0f, 10, 0.4f},
      {"half", 0.5f, 10, 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = MakeSource(Constant(1.0f, 0.1f));
    s->pitch = c.pitch;
    s->Play();
    Step(c.frames);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), c.expected, 1e-5);
    EXPECT_EQ(s->timeSamples(), static_cast<int>(c.expected * 1000 + 0.5f)) << s->time();
    Destroy(s->gameObject());
  }
}

TEST_F(AudioTest, NonLoopingClipStopsExactlyAtItsEnd) {
  auto* s = MakeSource(Constant(0.5f, 0.1f));
  s->Play();
  Step(24);  // 0.48 s
  EXPECT_TRUE(s->isPlaying());
  Step(1);  // 0.5 s
  EXPECT_FALSE(s->isPlaying());
  // Reaching the end rewinds the position, so the next Play starts from the beginning without a
  // Stop.
  EXPECT_EQ(s->time(), 0.0f);

  // Twice the pitch ends a 0.5 s clip after 0.25 s.
  s->pitch = 2.0f;
  s->Play();
  // 12 frames × 0.02 s × 2 is 0.48 s into the clip; the 13th frame would reach 0.52 s, past its
  // end.
  Step(12);
  EXPECT_TRUE(s->isPlaying());
  Step(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopingClipWrapsAndKeepsPlaying) {
  auto* s = MakeSource(Constant(0.5f, 0.1f));
  s->loop = true;
  s->Play();
  RunFor(0.6);
  EXPECT_TRUE(s->isPlaying());
  // 0.6 s played less one 0.5 s pass leaves 0.1 s.
  EXPECT_NEAR(s->time(), 0.1f, 1e-4);
}

TEST_F(AudioTest, PauseHoldsPositionStopRewindsAndPlayRestarts) {
  auto* s = MakeSource(Constant(1.0f, 0.1f));
  s->Play();
  Step(10);
  s->Pause();
  Step(10);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-5);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Step(5);
  // 0.2 s before the pause plus 5 frames after it; the ten paused frames add nothing.
  EXPECT_NEAR(s->time(), 0.3f, 1e-5);

  s->Play();  // while playing: from the start
  EXPECT_EQ(s->time(), 0.0f);
  Step(5);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  s->UnPause();  // not paused: nothing
  EXPECT_FALSE(s->isPlaying());

  // A position set while stopped is where Play starts.
  s->SetTime(0.7f);
  s->Play();
  EXPECT_NEAR(s->time(), 0.7f, 1e-6);
  // A new clip starts from its own beginning.
  s->clip = Constant(1.0f, 0.2f);
  s->Play();
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, PlayWithoutClipDoesNothing) {
  auto* s = MakeSource(nullptr);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  s->PlayOneShot(nullptr);
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "PlayOneShot"));
}

TEST_F(AudioTest, OneShotsOverlapWithoutTouchingTheClip) {
  auto music = Constant(1.0f, 0.1f);
  auto* s = MakeSource(music);
  s->Play();
  s->PlayOneShot(Constant(0.1f, 0.5f));
  s->PlayOneShot(Constant(0.2f, 0.5f));
  EXPECT_EQ(s->clip, music);
  EXPECT_EQ(s->oneShotCount(), 2);
  Step(5);  // 0.1 s: the first one-shot has ended
  EXPECT_EQ(s->oneShotCount(), 1);
  Step(5);
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying());
  s->PlayOneShot(Constant(0.2f, 0.5f));
  // Stop drops the one-shots as well as the clip.
  s->Stop();
  EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheObjectAndDisablingStops) {
  Prefab p("Speaker", [] {
    auto* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Constant(1.0f, 0.1f);
    return go;
  });
  auto* go = Instantiate(p);
  auto* s = go->GetComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, MixerSumsAudibleSourcesForOneFrame) {
  auto& mixer = AudioMixer::Get();
  // The output rate equals the clips' rate, so no resampling alters the values compared below.
  mixer.Open(1000, 2);
  auto* a = MakeSource(Constant(1.0f, 0.25f));
  auto* b = MakeSource(Constant(1.0f, 0.5f));
  auto* muted = MakeSource(Constant(1.0f, 0.9f));
  auto* stopped = MakeSource(Constant(1.0f, 0.9f));
  (void)stopped;
  b->volume = 0.5f;
  muted->mute = true;
  a->Play();
  b->Play();
  muted->Play();
  b->PlayOneShot(Constant(1.0f, 0.2f), 0.5f);  // 0.2 × 0.5 volume × 0.5 scale
  Step();  // 0.02 s at 1000 Hz: 20 frames, 2 channels
  ASSERT_EQ(mixer.queued(), 40u);
  // The -1 filler shows that Pull itself writes silence past the queued samples, though it returns
  // only the 40 real ones.
  std::vector<float> out(50, -1.0f);
  EXPECT_EQ(mixer.Pull(out), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_NEAR(out[i], 0.25f + 0.25f + 0.05f, 1e-5) << i;
  for (int i = 40; i < 50; ++i) EXPECT_EQ(out[i], 0.0f);  // nothing queued: silence
  EXPECT_TRUE(muted->isPlaying());                          // muted sources still advance

  AudioListener::SetVolume(0.5f);
  a->Stop();
  // This also ends b's one-shot, which would otherwise add to the next block.
  b->Stop();
  muted->Stop();
  auto* c = MakeSource(Constant(1.0f, 0.4f));
  c->Play();
  Step();
  mixer.Pull(out);
  // 0.4 from the clip × 0.5 listener volume.
  EXPECT_NEAR(out[0], 0.2f, 1e-5);
  AudioListener::SetPause(true);
  Step();
  mixer.Pull(out);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_NEAR(c->time(), 0.02f, 1e-5);  // paused listener: nothing advances
}

TEST_F(AudioTest, MixerStopsAtTheClipEndWithinAFrameAndCapsItsQueue) {
  auto& mixer = AudioMixer::Get();
  // 0.05 s × 1000 Hz × 1 channel.
  mixer.Open(1000, 1, 0.05f);  // room for 50 samples
  auto* s = MakeSource(Constant(0.01f, 1.0f));  // 10 samples
  s->Play();
  Step();
  std::vector<float> out(20);
  mixer.Pull(out);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[i], 1.0f, 1e-5) << i;
  for (int i = 10; i < 20; ++i) EXPECT_EQ(out[i], 0.0f) << i;

  // The clip is over by now, so these blocks are silence: the mixer queues a block for each frame
  // even when nothing plays.
  Step(5);  // 100 samples made, only the newest 50 kept
  EXPECT_EQ(mixer.queued(), 50u);
}

TEST_F(AudioTest, BuiltInSoundsAreMadeOnceAndAreValid) {
  for (const auto& name : BuiltInSounds::Names()) {
    SCOPED_TRACE(name);
    auto clip = BuiltInSounds::Get(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->samples(), 0);
    // A second request must return the same clip object, not an equal copy.
    EXPECT_EQ(BuiltInSounds::Get(name), clip);
    float peak = 0;
    for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    // Starts and ends near silence, so neither a start nor a loop clicks.
    EXPECT_LT(std::fabs(clip->data().front()), 0.05f);
    EXPECT_LT(std::fabs(clip->data().back()), 0.05f);
  }
  // Adding or removing a built-in sound means changing this count.
  EXPECT_EQ(BuiltInSounds::Names().size(), 8u);
  EXPECT_NEAR(BuiltInSounds::Get("MenuMusic")->length(), 8.0f, 1e-3);
  EXPECT_EQ(BuiltInSounds::Get("NoSuchSound"), nullptr);
}

}  // namespace
