/*
 * Checks the sounds each train vehicle derives from the locomotive's state: a rolling clip chosen
 * by speed band, with a matching vibration, and a brake squeal. Most tests load a train, call Hold
 * so that the speed stays where it is put, set speed, brake or throttle on the locomotive and step
 * a frame for the controllers to react. Hold comes after Load because it writes to the loaded
 * locomotive. The band table is checked by calling GetAudioClipForSpeed directly.
 */
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "engine/io/AudioClip.h"

using namespace sound_test;

namespace {

class CoachSound : public SoundTest {
 protected:
  // Holds the train at whatever speed a test sets: no traction, no coasting, no brake effect.
  void Hold() {
    auto* l = loco();
    l->maxSpeed = 150;
    l->enginesOn = false;
    l->inertiaDecelerationRate = 0;
    // With no braking effect a test can keep the brake fully on and still roll at 40 while the
    // squeal repeats.
    l->brakingDecelerationRate = 0;
  }
  CoachAudioController* coach() { return vehicles()[1]; }  // [0] is the front end vehicle
  // A missing clip reads as "none", so the tables can expect silence like any other result.
  static std::string Name(const std::shared_ptr<engine::AudioClip>& c) { return c ? c->name : "none"; }
};

}  // namespace

TEST_F(CoachSound, SpeedPicksTheBandClipAndVibrationFactor) {
  Load();
  // Bands are 10 wide and include their upper edge: 10 is still band 0, 10.01 is band 1, and 35
  // falls in band 3. Above 140 the last band, 14, applies. At zero or below, a coach has no clip
  // and its vibration is disabled.
  struct Case {
    float speed;
    const char* clip;
    float factor;  // < 0: vibration disabled
  } cases[] = {
      {0, "none", -1},           {-5, "none", -1},          {0.01f, "Coach_band0", 0.1f},
      {10, "Coach_band0", 0.1f}, {10.01f, "Coach_band1", 0.6f}, {35, "Coach_band3", 0.79f},
      {70, "Coach_band6", 0.99f}, {140, "Coach_band13", 1.17f}, {140.01f, "Coach_band14", 1.2f},
      {150, "Coach_band14", 1.2f},
  };
  auto* a = coach();
  auto* vib = a->coachVibration.get();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    // Both triggers are cleared because one left set by the previous case would pass for this
    // one's. The speed of -1 is a marker that shows whether the call wrote a new value.
    vib->ResetTrigger("EnableVibration");
    vib->ResetTrigger("DisableVibration");
    vib->speed = -1;
    EXPECT_EQ(Name(a->GetAudioClipForSpeed(c.speed)), c.clip);
    if (c.factor < 0) {
      EXPECT_TRUE(vib->GetBool("DisableVibration"));
      EXPECT_FALSE(vib->GetBool("EnableVibration"));
      EXPECT_FLOAT_EQ(vib->speed, -1) << "disabling leaves the speed";
    } else {
      EXPECT_TRUE(vib->GetBool("EnableVibration"));
      // The speed may vary by 15 percent around the factor, so a range is checked: a factor of 0.6
      // allows 0.51 to 0.69.
      EXPECT_GE(vib->speed, 0.85f * c.factor - 1e-6f);
      EXPECT_LE(vib->speed, 1.15f * c.factor + 1e-6f);
    }
  }
}

// A vehicle not marked as a coach rolls on with the first band at rest, vibration untouched.
TEST_F(CoachSound, NonCoachAtRestKeepsTheFirstBand) {
  Load();
  auto* a = vehicles()[0];
  a->IsCoach = false;
  // Clearing the trigger first means that finding it set afterwards could only be the work of the
  // call below.
  a->coachVibration->ResetTrigger("DisableVibration");
  EXPECT_EQ(Name(a->GetAudioClipForSpeed(0)), "EOG_band0");
  EXPECT_FALSE(a->coachVibration->GetBool("DisableVibration"));
  Step(2);
  EXPECT_TRUE(a->coachAudioSource->isPlaying());
  EXPECT_EQ(Name(a->coachAudioSource->clip), "EOG_band0");
  EXPECT_FALSE(coach()->coachAudioSource->isPlaying()) << "a standing coach is silent";
}

TEST_F(CoachSound, RollingSoundFollowsTheSpeedAndRestartsWhenItEnds) {
  Load();
  Hold();
  auto* a = coach();
  // 25 lies above 20 and not above 30, which selects band 2.
  loco()->speed = 25;
  Step();
  EXPECT_TRUE(a->coachAudioSource->isPlaying());
  EXPECT_EQ(Name(a->coachAudioSource->clip), "Coach_band2");
  RunFor(2.5);  // the 1 s clip has ended twice and been started again
  EXPECT_TRUE(a->coachAudioSource->isPlaying());
  loco()->speed = 95;
  Step();
  EXPECT_EQ(Name(a->coachAudioSource->clip), "Coach_band9");
  EXPECT_LT(a->coachAudioSource->time(), 0.05f) << "a new band starts from its beginning";
  loco()->speed = 0;
  Step();
  EXPECT_FALSE(a->coachAudioSource->isPlaying());
  EXPECT_TRUE(a->coachVibration->GetBool("DisableVibration"));
}

TEST_F(CoachSound, BrakeSquealWhileMovingWithTheBrakeOverHalf) {
  // With manual brakes the squeal needs a speed of at least 0.5 and a brake above 0.5. With
  // automatic brakes the throttle decides and the brake value does not: no throttle squeals at
  // brake 0, while throttle 0.6 stays quiet at brake 0.9.
  struct Case {
    const char* name;
    float speed;
    bool automatic;
    float acceleration;
    float brake;
    bool squeal;
  } cases[] = {
      {"too slow", 0.4f, false, 0, 0.9f, false},
      {"at 0.5 with brake 0.6", 0.5f, false, 0, 0.6f, true},
      {"brake exactly 0.5", 0.5f, false, 0, 0.5f, false},
      {"automatic, no throttle", 1, true, 0, 0, true},
      {"automatic, throttle 0.6", 1, true, 0.6f, 0.9f, false},
      {"automatic, reverse throttle 0.2", 1, true, -0.2f, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new engine and train, so a squeal started by one case cannot still be
    // playing in the next.
    RestartEngine();
    Load();
    Hold();
    auto* l = loco();
    l->speed = c.speed;
    l->automaticBrakes = c.automatic;
    l->acceleration = c.acceleration;
    l->brake = c.brake;
    Step();
    EXPECT_EQ(coach()->breakAudioSource->isPlaying(), c.squeal);
    EXPECT_EQ(vehicles()[0]->breakAudioSource->isPlaying(), c.squeal) << "end vehicles squeal too";
  }
}

TEST_F(CoachSound, SquealRepeatsWhileBrakingAndStopsAtOnce) {
  Load();
  Hold();
  auto* a = coach();
  loco()->speed = 40;
  loco()->brake = 1;
  Step();
  ASSERT_TRUE(a->breakAudioSource->isPlaying());
  EXPECT_EQ(a->breakAudioSource->clip, a->breakSfx);
  RunFor(1.3);  // the 0.5 s squeal has ended and started again
  EXPECT_TRUE(a->breakAudioSource->isPlaying());
  loco()->brake = 0.2f;
  Step();
  EXPECT_FALSE(a->breakAudioSource->isPlaying());
  // The clip is taken off the source as well as stopped.
  EXPECT_EQ(a->breakAudioSource->clip, nullptr);
}

TEST_F(CoachSound, NoVibrationAnimatorNoLocomotiveNoSources) {
  // Without an animator the controller sets stopVibration, and the rolling sound must play all the
  // same.
  Load({.vibration = false});
  Hold();
  auto* a = coach();
  EXPECT_TRUE(a->stopVibration);
  loco()->speed = 30;
  Step();
  EXPECT_TRUE(a->coachAudioSource->isPlaying());
  // Without sources the sounds that need them are skipped.
  a->coachAudioSource = nullptr;
  // At speed 30 with the brake at 1 both sounds are wanted, so the next step exercises both
  // missing sources.
  a->breakAudioSource = nullptr;
  loco()->brake = 1;
  Step();
  // A controller that found no train plays nothing.
  auto* lone = engine::GameObject::Create("Lone")->AddComponent<CoachAudioController>();
  // The lone controller has a source and clips, so its silence can only come from the missing
  // train.
  lone->coachAudioSource = SourceOn(lone->gameObject(), "Rolling", false);
  FillBands(lone, "lone");
  TrainManager::Instance = nullptr;
  Step(2);
  EXPECT_FALSE(lone->coachAudioSource->isPlaying());
}
