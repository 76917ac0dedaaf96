/*
 * Drives a coach's brake squeal, rolling sound and body vibration from the locomotive's state,
 * polled every frame. Update first settles the squeal on its own source, then maps the speed to a
 * band that selects both the rolling clip and the vibration factor. Looking up the clip is
 * therefore not a plain query: GetAudioClipForSpeed also sets the animator and can stop the
 * rolling source. Without a locomotive, Update does nothing.
 */
#include "game/driving/audio/CoachAudioController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

namespace {
// Made once: every coach sets one of them every frame, and a literal would build (and, for the
// longer name, allocate) a string each time.
const std::string kEnableVibration = "EnableVibration";
const std::string kDisableVibration = "DisableVibration";
}  // namespace

// Returns pointers to the fields, so writing through them replaces the clips. The order must match
// kVibrationFactors, since one band number indexes both.
std::array<CoachAudioController::Clip*, CoachAudioController::kBandCount> CoachAudioController::BandClips() {
  return {&zeroToTen,       &tenToTwenty,     &twentyToThirty,    &thirtyToFourty,       &fourtyToFifty,
          &fiftyToSixty,    &sixtyToSeventy,  &seventyToEighty,   &eightyToNinety,       &ninetyToHundred,
          &hundredToOneTen, &oneTenToOneTwenty, &oneTwentyToOneThirty, &oneThirtyToOneForty, &oneFortyToOneFifty};
}

void CoachAudioController::Start() {
  stopVibration = !coachVibration;
  if (TrainManager::Instance)
    if (auto service = TrainManager::Instance->Locomotive()) locomotive = service->CurrentLocomotive();
}

void CoachAudioController::Update() {
  if (!locomotive) return;
  ApplyBrakeSfx();
  UpdateAudioBasedOnSpeed();
}

void CoachAudioController::ApplyBrakeSfx() {
  if (!breakSfx || !breakAudioSource || !locomotive) return;
  // With automatic brakes the value is derived from the acceleration: 0.3 gives 0.7 and squeals,
  // 0.6 gives 0.4 and does not.
  brake = locomotive->automaticBrakes ? 1 - std::abs(locomotive->acceleration) : locomotive->brake;
  if (locomotive->speed >= 0.5f && brake > 0.5f) {
    if (!breakAudioSource->isPlaying()) {
      breakAudioSource->clip = breakSfx;
      breakAudioSource->loop = false;
      breakAudioSource->Play();
    }
  } else if (breakAudioSource->isPlaying()) {
    breakAudioSource->Stop();
    breakAudioSource->clip = nullptr;
  }
}

void CoachAudioController::UpdateAudioBasedOnSpeed() {
  if (!coachAudioSource || !locomotive) return;
  Clip clip = GetAudioClipForSpeed(locomotive->speed);
  // A null clip leaves the source alone: either the coach stands and was already stopped, or the
  // band has no clip and the earlier one plays on.
  if (clip && !IsAudioPlaying(clip, coachAudioSource.get())) PlayAudio(clip, coachAudioSource.get());
}

CoachAudioController::Clip CoachAudioController::GetAudioClipForSpeed(float speed) {
  if (speed <= 0) {
    // This path sets no vibration trigger, so the animator keeps its last state.
    if (!IsCoach) return zeroToTen;
    StopAudio(coachAudioSource.get());
    VibrateCoach(0, kDisableVibration);
    return nullptr;
  }
  // Upper bounds are inclusive: 10 is the first band, 10.01 the second; above 140 the last.
  int band = kBandCount - 1;
  // Finds the first band whose upper bound holds the speed: 47.3 passes 10 to 40 and stops at 50,
  // giving band 4 and factor 0.9. At 145 no bound matches and band 14 stays, with factor 1.2.
  for (int i = 0; i < kBandCount - 1; ++i) {
    if (speed <= 10.0f * static_cast<float>(i + 1)) {
      band = i;
      break;
    }
  }
  return SetVibrationAndGetClip(kVibrationFactors[static_cast<std::size_t>(band)], *BandClips()[static_cast<std::size_t>(band)]);
}

// Also false once the right clip has run out, which is what makes the caller start it again.
bool CoachAudioController::IsAudioPlaying(const Clip& clip, AudioSource* source) {
  return source && source->isPlaying() && source->clip == clip;
}

void CoachAudioController::PlayAudio(const Clip& clip, AudioSource* source) {
  if (!source) return;
  source->Stop();
  source->clip = clip;
  source->Play();
}

void CoachAudioController::StopAudio(AudioSource* source) {
  if (source) source->Stop();
}

void CoachAudioController::VibrateCoach(float baseSpeed, const std::string& trigger) {
  if (stopVibration || !coachVibration) return;
  // Skipped when disabling, because the base speed of 0 passed then would set the animator's speed
  // to 0.
  if (trigger != kDisableVibration) coachVibration->speed = Random::Range(0.85f, 1.15f) * baseSpeed;
  coachVibration->SetTrigger(trigger);
}

CoachAudioController::Clip CoachAudioController::SetVibrationAndGetClip(float baseSpeed, Clip clip) {
  VibrateCoach(baseSpeed, kEnableVibration);
  return clip;
}
