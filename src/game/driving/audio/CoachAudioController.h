// CoachAudioController: the running sounds of one coach or end-of-train vehicle, read each
// frame from the train's kit locomotive (TrainManager's Instance, taken at Start):
//  - the rolling sound: one clip per 10-unit speed band (above 0 up to 10, ..., above 140),
//    swapped as the speed changes and started again when it ends; a standing coach is silent;
//  - the body vibration: the animator's speed is the band's factor times a random 0.85..1.15,
//    with the trigger "EnableVibration" in motion and "DisableVibration" at rest;
//  - the brake squeal while the speed is at least 0.5 and the brake value above 0.5.
// A track-sound pack (TrackSoundManager) replaces the fifteen band clips.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace engine
namespace railroad {
class Locomotive;
}

class CoachAudioController : public engine::Component {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  static constexpr int kBandCount = 15;
  // The animator speed of each band before the random spread.
  static constexpr std::array<float, kBandCount> kVibrationFactors = {
      0.1f, 0.6f, 0.7f, 0.79f, 0.9f, 0.95f, 0.99f, 1.0f, 1.02f, 1.05f, 1.08f, 1.11f, 1.14f, 1.17f, 1.2f};

  // --- Scene data ---
  engine::Ref<engine::AudioSource> breakAudioSource;  // the brake squeal
  engine::Ref<engine::AudioSource> coachAudioSource;  // the rolling sound
  Clip zeroToTen, tenToTwenty, twentyToThirty, thirtyToFourty, fourtyToFifty, fiftyToSixty, sixtyToSeventy,
      seventyToEighty, eightyToNinety, ninetyToHundred, hundredToOneTen, oneTenToOneTwenty, oneTwentyToOneThirty,
      oneThirtyToOneForty, oneFortyToOneFifty;
  bool IsEog = false;  // an end-of-train vehicle (the track-sound pack leaves it alone)
  bool IsCoach = true;  // false: rolls on with the first band's clip when standing
  Clip breakSfx;
  engine::Ref<engine::Animator> coachVibration;  // triggers "EnableVibration", "DisableVibration"
  engine::Ref<railroad::Locomotive> locomotive;
  bool stopVibration = false;
  float brake = 0;  // the last brake value

  // The band clips in band order (a view onto the fields above).
  std::array<Clip*, kBandCount> BandClips();

  void ApplyBrakeSfx();
  void UpdateAudioBasedOnSpeed();
  Clip GetAudioClipForSpeed(float speed);
  static bool IsAudioPlaying(const Clip& clip, engine::AudioSource* source);
  static void PlayAudio(const Clip& clip, engine::AudioSource* source);
  static void StopAudio(engine::AudioSource* source);
  void VibrateCoach(float baseSpeed, const std::string& trigger);
  Clip SetVibrationAndGetClip(float baseSpeed, Clip clip);

  void Start() override;
  void Update() override;
};
