/*
 * Drives one horn by calling its press and release handlers and checks which source plays which
 * clip, and at what volume. The fixture gives the controller three sources and a start, loop and
 * end clip, and each test then moves time on with Step or RunFor and reads the sources. The normal
 * path is start clip on A, loop repetitions alternating between B and A, then the end clip on C
 * after the release. Volumes are read along the way, because the cross-fades between those stages
 * are the part most easily broken.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/AudioClip.h"
#include "game/driving/audio/HornController.h"

namespace {

// The clip is given seconds * 1000 samples at a rate of 1000, so 0.5 s becomes 500 samples and 0 s
// gives a clip with no samples at all.
std::shared_ptr<engine::AudioClip> ClipOf(const std::string& name, float seconds) {
  return engine::AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000);
}

// One horn with its three sources, driven by calling the pointer handlers.
class Horn : public testing_support::EngineTest {
 protected:
  // The scene is loaded and stepped first, so that the horn and its sources are created inside it.
  // The clip lengths (0.5, 1.0 and 0.6 s) are what the times used in the tests are measured
  // against.
  Horn() {
    engine::SceneManager::AddToBuild("Scene", [] {});
    engine::SceneManager::LoadScene("Scene");
    Step();
    auto* go = engine::GameObject::Create("Horn");
    auto source = [go](const char* n) {
      auto* s = engine::GameObject::Create(n, go->transform())->AddComponent<engine::AudioSource>();
      // With this off, a playing source can only mean that the horn started it.
      s->playOnAwake = false;
      return s;
    };
    a = source("A");
    b = source("B");
    c = source("C");
    horn = go->AddComponent<HornController>();
    horn->sourceA = a;
    horn->sourceB = b;
    horn->sourceC = c;
    horn->startClip = ClipOf("start", 0.5f);
    horn->loopClip = ClipOf("loop", 1.0f);
    horn->endClip = ClipOf("end", 0.6f);
  }
  // The time scale is global and FinishesWhilePaused sets it to 0, which would otherwise carry
  // over into the next test.
  ~Horn() override { engine::Time::SetTimeScale(1); }
  // A stopped source may still hold its last clip, so the name counts only while the source is
  // playing; a silent one reads "-".
  static std::string Clip(engine::AudioSource* s) { return s->isPlaying() && s->clip ? s->clip->name : "-"; }

  engine::AudioSource *a = nullptr, *b = nullptr, *c = nullptr;
  HornController* horn = nullptr;
};

}  // namespace

TEST_F(Horn, TapShorterThanTheStartClipGoesStraightToTheEnd) {
  horn->OnPointerDown();
  EXPECT_EQ(Clip(a), "start");
  EXPECT_FLOAT_EQ(a->time(), 0);
  RunFor(0.2);
  EXPECT_FLOAT_EQ(a->volume, 1);
  // Released 0.2 s into the 0.5 s start clip, so the loop has not been reached.
  horn->OnPointerUp();
  Step();
  EXPECT_EQ(Clip(c), "end");
  bool loopPlayed = false;
  // Above any volume the test expects, so the first comparison in the tail passes.
  float lastEndVolume = 2;
  bool tailFaded = false;
  // 60 frames of 0.02 s are 1.2 s, twice the length of the end clip, so the clip has run out when
  // the loop is left.
  for (int i = 0; i < 60; ++i) {
    Step();
    loopPlayed = loopPlayed || b->isPlaying();
    // The last 0.14 s of the 0.6 s end clip: from here the volume may only fall, and it must drop
    // below 0.9 at some point.
    if (c->isPlaying() && c->time() > 0.46f) {
      EXPECT_LE(c->volume, lastEndVolume);
      tailFaded = tailFaded || c->volume < 0.9f;
      lastEndVolume = c->volume;
    }
  }
  EXPECT_FALSE(loopPlayed);
  EXPECT_TRUE(tailFaded);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(c->isPlaying());
  EXPECT_FLOAT_EQ(c->volume, 0);
  EXPECT_FALSE(horn->isSounding());
}

// Held: each repetition of the loop starts on the other source min(0.12, 0.45 x length) s
// before the previous one ends, and the cross-fades keep the power constant.
TEST_F(Horn, HeldHornLoopsSeamlesslyAcrossTwoSources) {
  struct Case {
    const char* name;
    float loopSeconds;
    // For 1 s, 0.45 x 1.0 = 0.45 is more than 0.12, so 0.12 holds; for 0.2 s, 0.45 x 0.2 = 0.09 is
    // the smaller.
    float seam;
  } cases[] = {{"1 s loop: 0.12 s seam", 1.0f, 0.12f}, {"0.2 s loop: 45 % seam", 0.2f, 0.09f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Nothing is held here, not even in the second case, so this also covers a release without a
    // press. The wait lets an end clip run out before the loop clip is swapped.
    horn->OnPointerUp();
    RunFor(2);
    horn->loopClip = ClipOf("loop", k.loopSeconds);
    horn->OnPointerDown();
    std::vector<std::pair<double, engine::AudioSource*>> starts;  // (time, source) of each loop start
    bool wasA = false, wasB = false;
    double t = 0;
    for (int i = 0; i < 200; ++i) {
      Step();
      t += 0.02;
      bool isA = Clip(a) == "loop", isB = Clip(b) == "loop";
      if (isA && !wasA) starts.emplace_back(t, a);
      if (isB && !wasB) starts.emplace_back(t, b);
      wasA = isA;
      wasB = isB;
      // After 1 s the 0.5 s start clip is over, so only loop repetitions should be sounding on A
      // and B.
      if (t > 1.0 && !c->isPlaying()) {
        // Power is the sum of the squared volumes. An equal-power fade keeps it at 1, while a
        // linear one would dip to 0.25 + 0.25 = 0.5 halfway.
        float power = (isA ? a->volume * a->volume : 0.0f) + (isB ? b->volume * b->volume : 0.0f);
        // Never doubled, never a gap; the ending repetition may run out a frame before its
        // seam fade ends, which dips the power a little for that frame.
        EXPECT_LE(power, 1.02f) << "at " << t;
        EXPECT_GE(power, 0.9f) << "at " << t;
      }
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[0].second, b) << "the first loop plays on B";
    for (std::size_t i = 1; i < starts.size(); ++i) {
      EXPECT_NE(starts[i].second, starts[i - 1].second) << "repetitions alternate";
      // The first gap is left out. Later starts lie one loop less one seam apart: 1.0 - 0.12 =
      // 0.88 s, or 0.2 - 0.09 = 0.11 s. The tolerance is just over two 0.02 s frames, since a
      // start is only seen on a frame.
      if (i >= 2) {
        EXPECT_NEAR(starts[i].first - starts[i - 1].first, k.loopSeconds - k.seam, 0.041);
      }
    }
    horn->OnPointerUp();
    // Shorter than the 0.6 s end clip, so C must still be playing while both loop sources have
    // already stopped.
    RunFor(0.5);
    EXPECT_EQ(Clip(c), "end");
    EXPECT_FALSE(a->isPlaying() || b->isPlaying());
  }
}

TEST_F(Horn, PressingAgainDuringTheEndFadesItIntoANewStart) {
  horn->OnPointerDown();
  RunFor(0.1);
  horn->OnPointerUp();
  RunFor(0.3);
  ASSERT_EQ(Clip(c), "end");
  float endVolume = c->volume;
  // The new start is checked before any Step: the handler itself must start the clip, not the next
  // frame.
  horn->OnPointerDown();
  EXPECT_EQ(Clip(a), "start");
  EXPECT_LT(a->time(), 0.001f);
  Step(2);
  EXPECT_LT(c->volume, endVolume);
  EXPECT_GT(a->volume, 0);
  // With the two frames above this is about 0.14 s after the press, by which time the end has
  // faded out and stopped and the start is at full volume.
  RunFor(0.1);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_FLOAT_EQ(a->volume, 1);
  EXPECT_EQ(Clip(a), "start");
}

TEST_F(Horn, PressingAgainDuringTheStartRestartsIt) {
  horn->OnPointerDown();
  RunFor(0.3);
  // A second press with no release between. The old and the new sound share source A, so a
  // fade-out of the old one would silence the new one too.
  horn->OnPointerDown();
  EXPECT_LT(a->time(), 0.001f);
  EXPECT_EQ(Clip(a), "start");
  RunFor(0.1);
  EXPECT_FLOAT_EQ(a->volume, 1) << "the same source: no fade-down of itself";
}

TEST_F(Horn, FinishesWhilePaused) {
  // Scaled time stands still from here, so the horn can only reach its end if its fades and waits
  // run on unscaled time.
  engine::Time::SetTimeScale(0);
  horn->OnPointerDown();
  RunFor(0.1);
  horn->OnPointerUp();
  RunFor(1.5);
  EXPECT_FALSE(horn->isSounding());
  EXPECT_FALSE(a->isPlaying() || b->isPlaying() || c->isPlaying());
}

// Only a press that plays is announced (the horn challenge counts them); a horn missing any
// clip or source stays silent and unannounced.
TEST_F(Horn, OnlyPressesThatPlayAreAnnounced) {
  int presses = 0;
  auto sub = HornController::OnHornPress.Subscribe([&] { ++presses; });
  struct Case {
    const char* name;
    std::function<void(HornController*)> remove;
  } cases[] = {
      {"no start clip", [](HornController* h) { h->startClip = nullptr; }},
      {"no loop clip", [](HornController* h) { h->loopClip = nullptr; }},
      {"no end clip", [](HornController* h) { h->endClip = nullptr; }},
      {"no source A", [](HornController* h) { h->sourceA = nullptr; }},
      {"no source B", [](HornController* h) { h->sourceB = nullptr; }},
      {"no source C", [](HornController* h) { h->sourceC = nullptr; }},
  };
  // Each row clears one member of the shared horn; these copies allow it to be put back, so that a
  // row lacks exactly one part.
  const auto start = horn->startClip, loop = horn->loopClip, end = horn->endClip;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    row.remove(horn);
    horn->OnPointerDown();
    horn->OnPointerUp();
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(horn->isSounding());
    EXPECT_FALSE(a->isPlaying() || b->isPlaying() || c->isPlaying());
    horn->startClip = start;
    horn->loopClip = loop;
    horn->endClip = end;
    horn->sourceA = a;
    horn->sourceB = b;
    horn->sourceC = c;
  }
  // With everything restored the count goes up, which shows that the zeros above were not due to a
  // dead subscription.
  horn->OnPointerDown();
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(a->isPlaying());
}

// A loop clip with no length leaves no room for a seam; the loop must still yield each frame.
TEST_F(Horn, EmptyLoopClipDoesNotHang) {
  horn->loopClip = ClipOf("loop", 0);
  horn->OnPointerDown();
  RunFor(1.0);
  // The 0.5 s start clip is long over, so the horn is in its loop stage and counts as sounding
  // although the loop has no samples.
  EXPECT_TRUE(horn->isSounding());
  horn->OnPointerUp();
  RunFor(1.0);
  EXPECT_FALSE(horn->isSounding());
}
