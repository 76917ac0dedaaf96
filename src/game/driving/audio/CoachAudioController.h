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
#include <utility>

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

  // The band clips as properties (what a track-sound pack writes).
  const Clip& ZeroToTen() const { return zeroToTen; }
  void ZeroToTen(Clip c) { zeroToTen = std::move(c); }
  const Clip& TenToTwenty() const { return tenToTwenty; }
  void TenToTwenty(Clip c) { tenToTwenty = std::move(c); }
  const Clip& TwentyToThirty() const { return twentyToThirty; }
  void TwentyToThirty(Clip c) { twentyToThirty = std::move(c); }
  const Clip& ThirtyToFourty() const { return thirtyToFourty; }
  void ThirtyToFourty(Clip c) { thirtyToFourty = std::move(c); }
  const Clip& FourtyToFifty() const { return fourtyToFifty; }
  void FourtyToFifty(Clip c) { fourtyToFifty = std::move(c); }
  const Clip& FiftyToSixty() const { return fiftyToSixty; }
  void FiftyToSixty(Clip c) { fiftyToSixty = std::move(c); }
  const Clip& SixtyToSeventy() const { return sixtyToSeventy; }
  void SixtyToSeventy(Clip c) { sixtyToSeventy = std::move(c); }
  const Clip& SeventyToEighty() const { return seventyToEighty; }
  void SeventyToEighty(Clip c) { seventyToEighty = std::move(c); }
  const Clip& EightyToNinety() const { return eightyToNinety; }
  void EightyToNinety(Clip c) { eightyToNinety = std::move(c); }
  const Clip& NinetyToHundred() const { return ninetyToHundred; }
  void NinetyToHundred(Clip c) { ninetyToHundred = std::move(c); }
  const Clip& HundredToOneTen() const { return hundredToOneTen; }
  void HundredToOneTen(Clip c) { hundredToOneTen = std::move(c); }
  const Clip& OneTenToOneTwenty() const { return oneTenToOneTwenty; }
  void OneTenToOneTwenty(Clip c) { oneTenToOneTwenty = std::move(c); }
  const Clip& OneTwentyToOneThirty() const { return oneTwentyToOneThirty; }
  void OneTwentyToOneThirty(Clip c) { oneTwentyToOneThirty = std::move(c); }
  const Clip& OneThirtyToOneForty() const { return oneThirtyToOneForty; }
  void OneThirtyToOneForty(Clip c) { oneThirtyToOneForty = std::move(c); }
  const Clip& OneFortyToOneFifty() const { return oneFortyToOneFifty; }
  void OneFortyToOneFifty(Clip c) { oneFortyToOneFifty = std::move(c); }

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
