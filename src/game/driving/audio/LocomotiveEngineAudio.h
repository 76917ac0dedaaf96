// LocomotiveEngineAudio: the engine sound of a locomotive model. The locomotive's part registry
// holds it; the driving controls start and stop it.
//
//   stopped --StartEngine--> starting: the start clip plays; for its last crossFadeDuration
//                            seconds it cross-fades (linearly) into the engine loop
//           --> running:     the loop plays; with enablePitchBySpeed its pitch follows the
//                            train's speed (minPitch at rest, maxPitch at maxSpeedForPitch)
//   running --PauseEngineSound--> paused (after a pauseFadeDuration fade-out)
//   paused  --ResumeEngineSound / StartEngine--> running (fade-in over pauseFadeDuration)
//   any     --StopEngine--> a stopFadeDuration fade-out, then stopped
// Every fade advances by the scaled frame time. The engine counts as stopped from the moment
// StopEngine is called, so a StartEngine during the stop fade cancels the fade and starts the
// engine again rather than being lost.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class LocomotiveEngineAudio : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<engine::AudioSource> startEngineSource;
  engine::Ref<engine::AudioSource> engineLoopSource;
  std::shared_ptr<engine::AudioClip> startEngineClip;
  std::shared_ptr<engine::AudioClip> engineLoopClip;
  float crossFadeDuration = 0.6f;  // seconds
  float maxLoopVolume = 1.0f;
  float pauseFadeDuration = 0.4f;
  float stopFadeDuration = 0.5f;
  bool enablePitchBySpeed = false;
  float minPitch = 0.9f;
  float maxPitch = 1.5f;
  float maxSpeedForPitch = 100.0f;  // the kit's speed unit
  float pitchLerpSpeed = 2.0f;      // fraction of the way to the target per second

  bool IsEngineRunning() const { return engineRunning; }
  bool IsPaused() const { return isPaused; }
  // The driving controls' view: the engine has been started and not stopped since.
  bool isRunning() const { return engineRunning; }

  void StartEngine();
  void StopEngine();
  void PauseEngineSound();
  void ResumeEngineSound();
  void SetPitchBySpeedEnabled(bool enabled);

  void Awake() override;

 private:
  // A routine slot: the handle and whether that routine still runs (it clears the flag itself
  // when it ends, which may happen before StartRoutine returns).
  struct Slot {
    engine::RoutineHandle handle;
    bool running = false;
  };
  void Run(Slot& slot, engine::Routine r);
  void Halt(Slot& slot);

  engine::Routine WaitThenCrossFadeToLoop();
  engine::Routine UpdatePitchBySpeed();
  engine::Routine FadeOutThenPause();
  engine::Routine FadeInAfterResume();
  engine::Routine FadeOutThenStop();
  void StopFadeRoutine() { Halt(fadeRoutine); }
  void StopAllAudioRoutines();
  void ResumeFromPause();

  Slot transitionRoutine;
  Slot pitchRoutine;
  Slot fadeRoutine;
  bool engineRunning = false;
  bool isPaused = false;
};
