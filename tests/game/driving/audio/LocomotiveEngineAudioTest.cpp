/*
 * Checks the engine sound of a locomotive through its start, stop, pause and resume calls, reading
 * the volume, pitch and position of two sources: one for the start clip and one for the loop.
 * Starting plays the start clip and cross-fades into the loop; stopping and pausing fade out over
 * several frames. The running and paused states change at once, while the sources follow later, so
 * the tests look both right after a call and after the fade. Load builds the scene and has to come
 * before engineAudio or loco is used.
 */
#include <gtest/gtest.h>

#include "SoundFixture.h"

using namespace sound_test;

namespace {
using EngineSound = SoundTest;
}  // namespace

// The start clip plays alone until crossFadeDuration before its end, then fades into the loop.
TEST_F(EngineSound, StartClipCrossFadesIntoTheLoop) {
  // The first row gives the cross-fade its length: 2.0 - 1.4 = 0.6 s. At 1.7 s it is (1.7 - 1.4) /
  // 0.6 = half done, and 2.2 s is past its end. In the second row the clip is shorter than the
  // fade, so the loop has to start with it.
  struct Case {
    const char* name;
    float startSeconds;
    float loopStillSilentAt;  // < 0: the loop starts at once
    float fadingAt;           // a moment inside the cross-fade
    float doneAt;
  } cases[] = {
      {"2 s start clip: fade from 1.4 s", 2.0f, 1.3f, 1.7f, 2.2f},
      {"start clip shorter than the fade", 0.3f, -1, 0.3f, 0.8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    Load({.startClipSeconds = c.startSeconds});
    auto* e = engineAudio();
    e->StartEngine();
    EXPECT_TRUE(e->IsEngineRunning());
    EXPECT_TRUE(e->startEngineSource->isPlaying());
    EXPECT_EQ(e->engineLoopSource->isPlaying(), c.loopStillSilentAt < 0);
    // Time already run. RunFor takes a duration, so the moments in the table are turned into
    // differences, such as 1.7 - 1.3 = 0.4 s.
    double t = 0;
    if (c.loopStillSilentAt >= 0) {
      EXPECT_FLOAT_EQ(e->startEngineSource->volume, 1);
      EXPECT_FLOAT_EQ(e->engineLoopSource->volume, 0);
      RunFor(c.loopStillSilentAt);
      t = c.loopStillSilentAt;
      EXPECT_FALSE(e->engineLoopSource->isPlaying());
      EXPECT_FLOAT_EQ(e->startEngineSource->volume, 1);
    }
    RunFor(c.fadingAt - t);
    EXPECT_TRUE(e->engineLoopSource->isPlaying());
    EXPECT_GT(e->engineLoopSource->volume, 0.05f);
    EXPECT_LT(e->engineLoopSource->volume, 0.95f);
    // In the second row the 0.3 s start clip may have run out by now, leaving only the loop to
    // look at.
    if (e->startEngineSource->isPlaying()) {  // a linear fade: the two add up to full volume
      EXPECT_NEAR(e->startEngineSource->volume + e->engineLoopSource->volume, 1.0f, 1e-4);
    }
    RunFor(c.doneAt - c.fadingAt);
    EXPECT_FALSE(e->startEngineSource->isPlaying());
    // The fade took this volume down; it is back at 1 once the source has stopped, ready for the
    // next start.
    EXPECT_FLOAT_EQ(e->startEngineSource->volume, 1);
    EXPECT_FLOAT_EQ(e->engineLoopSource->volume, e->maxLoopVolume);
    EXPECT_TRUE(e->engineLoopSource->isPlaying());
  }
}

TEST_F(EngineSound, StartingARunningEngineRestartsNothing) {
  Load();
  auto* e = engineAudio();
  e->StartEngine();
  RunFor(0.5);
  float position = e->startEngineSource->time();
  // Makes sure the position is well away from 0, since otherwise a restart would go unnoticed in
  // the comparison below.
  ASSERT_GT(position, 0.4f);
  e->StartEngine();
  EXPECT_FLOAT_EQ(e->startEngineSource->time(), position);
  // Now the start clip has ended and only the loop plays, so a repeated start must not bring the
  // clip back.
  RunFor(3);
  e->StartEngine();
  EXPECT_FALSE(e->startEngineSource->isPlaying());
  EXPECT_FLOAT_EQ(e->engineLoopSource->volume, 1);
}

TEST_F(EngineSound, StopFadesBothSourcesOutAndResets) {
  Load();
  auto* e = engineAudio();
  e->StartEngine();
  RunFor(3);
  e->StopEngine();
  // The engine counts as stopped as soon as the call returns, although the loop is still fading.
  EXPECT_FALSE(e->IsEngineRunning());
  EXPECT_FALSE(e->isRunning());
  // About half volume after 0.25 s means a fade of roughly 0.5 s; the next 0.3 s carry it past the
  // end.
  RunFor(0.25);
  EXPECT_TRUE(e->engineLoopSource->isPlaying());
  EXPECT_NEAR(e->engineLoopSource->volume, 0.5f, 0.1f);
  RunFor(0.3);
  EXPECT_FALSE(e->engineLoopSource->isPlaying());
  EXPECT_FALSE(e->startEngineSource->isPlaying());
  // The two sources rest at different volumes: the loop at 0, from where it fades in, and the
  // start source at 1, from where it plays at full level.
  EXPECT_FLOAT_EQ(e->engineLoopSource->volume, 0);
  EXPECT_FLOAT_EQ(e->startEngineSource->volume, 1);
  e->StopEngine();  // already stopped: nothing
  EXPECT_FALSE(e->engineLoopSource->isPlaying());
}

// A start during the stop fade is not lost: the fade is cancelled and the engine starts again.
TEST_F(EngineSound, StartDuringTheStopFadeStartsTheEngineAgain) {
  Load();
  auto* e = engineAudio();
  e->StartEngine();
  RunFor(3);
  e->StopEngine();
  // Still inside the stop fade, which takes about 0.5 s. If it kept running beside the new start,
  // it would pull the volumes down and stop the sources.
  RunFor(0.2);
  e->StartEngine();
  EXPECT_TRUE(e->IsEngineRunning());
  EXPECT_TRUE(e->startEngineSource->isPlaying());
  EXPECT_FLOAT_EQ(e->startEngineSource->volume, 1);
  EXPECT_FLOAT_EQ(e->engineLoopSource->volume, 0);
  RunFor(1.0);  // past where the stop fade would have ended
  EXPECT_TRUE(e->startEngineSource->isPlaying());
  EXPECT_FLOAT_EQ(e->startEngineSource->volume, 1);
  // 2.5 s after the restart the cross-fade is over, so the loop has taken over in the usual way.
  RunFor(1.5);
  EXPECT_TRUE(e->engineLoopSource->isPlaying());
  EXPECT_FLOAT_EQ(e->engineLoopSource->volume, 1);
}

// The target is 0.9 + 0.6 x speed / 100, held at 1.5 from 100 upward: 50 gives 0.9 + 0.3 = 1.2,
// and 150 gives the same 1.5 as 100. Switched off, the pitch stays at 1 whatever the speed.
TEST_F(EngineSound, LoopPitchFollowsTheSpeed) {
  struct Case {
    const char* name;
    bool pitchBySpeed;
    float speed;
    float pitch;
  } cases[] = {
      {"at rest", true, 0, 0.9f},     {"half of 100", true, 50, 1.2f}, {"100", true, 100, 1.5f},
      {"above 100", true, 150, 1.5f}, {"pitch by speed off", false, 80, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    Load({.pitchBySpeed = c.pitchBySpeed});
    loco()->maxSpeed = 150;
    loco()->speed = c.speed;
    engineAudio()->StartEngine();
    // The pitch only glides toward its target, so it needs this long to come within 0.005 of it.
    RunFor(6);
    EXPECT_FLOAT_EQ(loco()->speed, c.speed);
    EXPECT_NEAR(engineAudio()->engineLoopSource->pitch, c.pitch, 0.005f);
  }
}

TEST_F(EngineSound, PitchGlidesTowardItsTarget) {
  Load();
  loco()->maxSpeed = 150;
  loco()->speed = 100;
  engineAudio()->StartEngine();
  // At 2 per second a 0.02 s frame closes 4% of the gap that is left, so the pitch should be near
  // 1.092. The tolerance of 0.02 is as large as the first frame's step, 0.5 x 0.04.
  RunFor(0.1);
  // Five frames at 2 per second from 1: 1.5 - 0.5 x 0.96^5.
  EXPECT_NEAR(engineAudio()->engineLoopSource->pitch, 1.5f - 0.5f * std::pow(0.96f, 5.0f), 0.02f);
  // Switching off sets the pitch to 1 within the call, with no glide; switching on again glides up
  // from there.
  engineAudio()->SetPitchBySpeedEnabled(false);
  EXPECT_FLOAT_EQ(engineAudio()->engineLoopSource->pitch, 1);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(engineAudio()->engineLoopSource->pitch, 1);
  engineAudio()->SetPitchBySpeedEnabled(true);
  RunFor(6);
  EXPECT_NEAR(engineAudio()->engineLoopSource->pitch, 1.5f, 0.005f);
}

TEST_F(EngineSound, PauseFadesOutAndHoldsResumeFadesBackIn) {
  Load();
  auto* e = engineAudio();
  e->StartEngine();
  RunFor(3);
  e->PauseEngineSound();
  EXPECT_TRUE(e->IsPaused());
  // Half volume after 0.2 s puts the fade at about 0.4 s, and the source is paused only once the
  // fade is done. The fade back in after the resume takes as long.
  RunFor(0.2);
  EXPECT_NEAR(e->engineLoopSource->volume, 0.5f, 0.1f);
  RunFor(0.3);
  EXPECT_TRUE(e->engineLoopSource->isPaused());
  // Taken after the source has paused, because the loop still moves on during the fade-out.
  float held = e->engineLoopSource->time();
  RunFor(1);
  EXPECT_FLOAT_EQ(e->engineLoopSource->time(), held);

  e->ResumeEngineSound();
  EXPECT_FALSE(e->IsPaused());
  EXPECT_TRUE(e->engineLoopSource->isPlaying());
  EXPECT_FALSE(e->startEngineSource->isPlaying()) << "the start clip had ended";
  RunFor(0.2);
  EXPECT_NEAR(e->engineLoopSource->volume, 0.5f, 0.1f);
  RunFor(0.3);
  EXPECT_FLOAT_EQ(e->engineLoopSource->volume, 1);
  RunFor(6);
  EXPECT_NEAR(e->engineLoopSource->pitch, 0.9f, 0.005f) << "the pitch follows the speed again";

  // StartEngine on a paused engine resumes it rather than playing the start clip.
  e->PauseEngineSound();
  RunFor(0.5);
  e->StartEngine();
  EXPECT_FALSE(e->IsPaused());
  EXPECT_FALSE(e->startEngineSource->isPlaying());
  EXPECT_TRUE(e->engineLoopSource->isPlaying());
}

TEST_F(EngineSound, PauseDuringTheStartClipResumesBothWhereTheyStood) {
  Load();
  auto* e = engineAudio();
  e->StartEngine();
  RunFor(1.6);  // inside the cross-fade
  e->PauseEngineSound();
  RunFor(0.6);
  ASSERT_TRUE(e->startEngineSource->isPaused());
  ASSERT_TRUE(e->engineLoopSource->isPaused());
  // Read once the pause has taken hold, as the clip plays on during the fade. The resume has to
  // continue from here rather than from where the pause was asked for.
  float start = e->startEngineSource->time();
  e->ResumeEngineSound();
  EXPECT_TRUE(e->startEngineSource->isPlaying());
  EXPECT_TRUE(e->engineLoopSource->isPlaying());
  EXPECT_FLOAT_EQ(e->startEngineSource->time(), start);
  RunFor(2);
  EXPECT_FALSE(e->startEngineSource->isPlaying());
  EXPECT_FLOAT_EQ(e->engineLoopSource->volume, 1);
}

TEST_F(EngineSound, MissingSourcesAreSkipped) {
  // With no sources the calls have nothing to play or fade, yet the running state must still
  // follow start and stop.
  Load({.engineSources = false});
  auto* e = engineAudio();
  e->StartEngine();
  RunFor(3);
  EXPECT_TRUE(e->IsEngineRunning());
  e->PauseEngineSound();
  RunFor(0.5);
  e->ResumeEngineSound();
  e->StopEngine();
  RunFor(1);
  EXPECT_FALSE(e->IsEngineRunning());
}
