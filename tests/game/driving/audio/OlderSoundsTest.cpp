/*
 * Checks two speed-driven sound controllers against a bare locomotive whose speed the tests set by
 * hand. One picks an engine clip and a pitch from the speed, the other picks a rolling clip from
 * the list in audioStorage on the same object. Both react on a frame update, so a Step has to come
 * between setting the speed and reading the source.
 */
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "engine/core/Debug.h"
#include "game/driving/audio/LocomotiveAudioController.h"
#include "game/driving/audio/audioController.h"

using namespace sound_test;

namespace {

class OlderSounds : public testing_support::EngineTest {
 protected:
  OlderSounds() {
    engine::SceneManager::ClearBuildList();
    engine::SceneManager::AddToBuild("Scene", [this] {
      auto* train = engine::GameObject::Create("Train");
      loco = train->AddComponent<railroad::Locomotive>();
      loco->maxSpeed = 150;
      // Without this the locomotive could slow down by itself between frames and drift away from
      // the speed a test has set.
      loco->inertiaDecelerationRate = 0;
    });
    engine::SceneManager::LoadScene("Scene");
    Step();
  }
  ~OlderSounds() override {
    // This is static and its function holds a reference to the test's locomotive, so it must not
    // outlive the test.
    LocomotiveAudioController::CustomModeLocomotive = nullptr;
    engine::SceneManager::ClearBuildList();
  }
  railroad::Locomotive* loco = nullptr;
};

}  // namespace

TEST_F(OlderSounds, EngineClipAndPitchBySpeed) {
  engine::Ref<railroad::Locomotive> kit = loco;
  LocomotiveAudioController::CustomModeLocomotive = [kit] { return kit; };
  auto* go = engine::GameObject::Create("Engine");
  auto* source = SourceOn(go, "Source", true);
  auto* a = go->AddComponent<LocomotiveAudioController>();
  a->engineSource = source;
  a->idle = ClipOf("idle", 1);
  a->slow = ClipOf("slow", 1);
  a->medium = ClipOf("medium", 1);
  a->high = ClipOf("high", 1);
  Step();
  EXPECT_FALSE(log_->Contains("is not assigned"));
  struct Case {
    float speed;
    const char* clip;
    // A negative value means the pitch is not checked. The others are 0.5 + 0.015 x speed without
    // its sign, held at 2.0: 5 gives 0.575, -15 gives 0.725, and 150 would give 2.75 but stops at
    // 2.0.
    float pitch;
  } rising[] = {
      {0.05f, "idle", -1}, {5, "slow", 0.575f}, {-15, "medium", 0.725f}, {20, "high", 0.8f}, {150, "high", 2.0f},
  };
  for (const auto& c : rising) {
    SCOPED_TRACE(c.speed);
    loco->speed = c.speed;
    Step();
    EXPECT_EQ(source->clip->name, c.clip);
    EXPECT_TRUE(source->isPlaying());
    if (c.pitch > 0) {
      EXPECT_FLOAT_EQ(source->pitch, c.pitch) << "rising speed: the pitch jumps to its target";
    }
  }
  // Slowing down, the pitch glides: 4% of the way per 0.02 s frame.
  loco->speed = 50;
  Step();
  // The target at 50 is 0.5 + 0.75 = 1.25, so one frame takes the pitch from 2.0 to 1.97.
  EXPECT_NEAR(source->pitch, 2.0f + (1.25f - 2.0f) * 0.04f, 1e-4);
  // At rest the pitch is set to its target each frame and then nudged toward 1 by 1.5 per
  // second: it rests just above the minimum.
  loco->speed = 0;
  RunFor(3);
  EXPECT_NEAR(source->pitch, 0.5f + 1.5f * 0.02f, 1e-4);
}

TEST_F(OlderSounds, EngineWithoutPartsLogsWhatIsMissing) {
  // CustomModeLocomotive is not set in this test, so the controller finds neither a source nor a
  // locomotive and must report both.
  auto* a = engine::GameObject::Create("Engine")->AddComponent<LocomotiveAudioController>();
  (void)a;
  Step();
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "Engine AudioSource is not assigned."));
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "Locomotive is not assigned."));
}

TEST_F(OlderSounds, RollingClipBySpeedRange) {
  auto* go = engine::GameObject::Create("Coach");
  auto* source = SourceOn(go, "Source", false);
  // The source is taken from the controller's own object.
  auto* own = go->AddComponent<engine::AudioSource>();
  own->playOnAwake = false;
  auto* storage = go->AddComponent<audioStorage>();
  for (int i = 0; i < 6; ++i) storage->clips.push_back(ClipOf(engine::Str("r", i), 0.5f));
  auto* a = go->AddComponent<audioController>();
  a->trainScript = loco;
  // Set to the child's source on purpose: the first Step must replace it with the one on the
  // controller's own object.
  a->source = source;
  a->isCoach = true;
  Step();
  EXPECT_EQ(a->source.get(), own);
  struct Case {
    float speed;
    const char* clip;
  } cases[] = {{20, "r1"}, {20.5f, "r2"}, {40, "r2"}, {60, "r3"}, {80, "r4"}, {80.5f, "r5"}, {150, "r5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    loco->speed = c.speed;
    Step();
    ASSERT_TRUE(own->clip);
    EXPECT_EQ(own->clip->name, c.clip);
  }
  // An ended clip is not started again while the range holds.
  RunFor(1);
  EXPECT_FALSE(own->isPlaying());
  loco->speed = 0;
  Step();
  // A coach at rest has its clip taken away, unlike the locomotive case below, which falls back to
  // r0.
  EXPECT_EQ(own->clip, nullptr);

  // A locomotive's rolling sound (not a coach) uses clip 0 at rest.
  a->isCoach = false;
  Step();
  EXPECT_EQ(own->clip->name, "r0");
}

TEST_F(OlderSounds, ShortClipListPlaysNothingWhereItLacksAClip) {
  auto* go = engine::GameObject::Create("Coach");
  auto* own = go->AddComponent<engine::AudioSource>();
  own->playOnAwake = false;
  auto* storage = go->AddComponent<audioStorage>();
  storage->clips = {ClipOf("r0", 1), ClipOf("r1", 1)};
  auto* a = go->AddComponent<audioController>();
  a->trainScript = loco;
  // This speed calls for clip 5, and the list ends at 1, so the lookup must be skipped rather than
  // read past the end.
  loco->speed = 90;
  Step(2);
  EXPECT_FALSE(own->isPlaying());
  // Back in a range that has a clip: the controller must not have been left stuck by the missing
  // one.
  loco->speed = 10;
  Step();
  EXPECT_EQ(own->clip->name, "r1");
}
