/*
 * The sound is driven by routines in three slots: one for the start-to-loop transition, one for
 * the pitch and one shared by the stop, pause and resume fades. The public calls check the state
 * flags, halt what would conflict and start the next routine, which then writes volume or pitch
 * frame by frame. Since the fades share a slot, a new one can begin only after the old one is
 * halted. A routine that reaches its end empties its own slot.
 */
#include "game/driving/audio/LocomotiveEngineAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// The flag is raised before the start because a routine may finish inside StartRoutine and clear
// the slot; raising it afterwards would mark a finished routine as running. Run does not stop an
// earlier occupant, so callers halt the slot or check that it is free first.
void LocomotiveEngineAudio::Run(Slot& slot, Routine r) {
  slot.running = true;
  RoutineHandle h = StartRoutine(std::move(r));
  if (!h) slot.running = false;
  slot.handle = slot.running ? h : RoutineHandle{};
}

// An empty slot is left as it is, so callers need not check before halting.
void LocomotiveEngineAudio::Halt(Slot& slot) {
  if (slot.running) StopRoutine(slot.handle);
  slot = Slot{};
}

void LocomotiveEngineAudio::StopAllAudioRoutines() {
  Halt(transitionRoutine);
  Halt(pitchRoutine);
  Halt(fadeRoutine);
}

void LocomotiveEngineAudio::Awake() {
  if (startEngineSource) {
    startEngineSource->clip = startEngineClip;
    startEngineSource->loop = false;
    startEngineSource->playOnAwake = false;
  }
  if (engineLoopSource) {
    engineLoopSource->clip = engineLoopClip;
    engineLoopSource->loop = true;
    engineLoopSource->playOnAwake = false;
    // The loop is started at volume 0 so that the cross-fade can bring it in from silence.
    engineLoopSource->volume = 0;
  }
}

void LocomotiveEngineAudio::StartEngine() {
  // There are three cases: already sounding does nothing, running but paused resumes where it
  // stopped, and anything else is a fresh start.
  if (engineRunning && !isPaused) return;
  StopFadeRoutine();
  if (isPaused) {
    bool wasRunning = engineRunning;
    engineRunning = true;
    isPaused = false;
    if (wasRunning) {
      ResumeFromPause();
      return;
    }
  }
  engineRunning = true;
  isPaused = false;
  StopAllAudioRoutines();
  if (startEngineSource) {
    startEngineSource->Stop();  // back to position 0
    // A stop fade cancelled above may have left the volume partway down.
    startEngineSource->volume = 1;
    startEngineSource->pitch = 1;
    startEngineSource->Play();
  }
  // After a cancelled stop fade the loop may still be playing. At volume 0 it is silent until the
  // cross-fade, which then leaves it running instead of starting it again.
  if (engineLoopSource) engineLoopSource->volume = 0;
  Run(transitionRoutine, WaitThenCrossFadeToLoop());
  if (enablePitchBySpeed) Run(pitchRoutine, UpdatePitchBySpeed());
}

Routine LocomotiveEngineAudio::WaitThenCrossFadeToLoop() {
  if (startEngineClip) {
    // A 3 s clip with a 0.6 s cross-fade waits 2.4 s. A clip no longer than the cross-fade, or no
    // clip, begins the fade at once.
    float wait = startEngineClip->length() - crossFadeDuration;
    if (wait > 0) co_await WaitForSeconds{wait};
  }
  if (engineLoopSource) {
    engineLoopSource->pitch = 1;
    if (!engineLoopSource->isPlaying()) engineLoopSource->Play();
  }
  float v = startEngineSource ? startEngineSource->volume : 0.0f;
  float t = 0;
  // At t = 0.3 of 0.6 the start clip is at half of v and the loop at half of maxLoopVolume. A
  // duration of 0 skips the loop, so nothing is divided by zero and the lines after it set the
  // final levels.
  while (t < crossFadeDuration) {
    // While paused, t stands still and the volumes are left to the pause fade.
    if (!isPaused) {
      t += Time::DeltaTime();
      float p = Clamp01(t / crossFadeDuration);
      if (startEngineSource) startEngineSource->volume = v * (1 - p);
      if (engineLoopSource) engineLoopSource->volume = p * maxLoopVolume;
    }
    co_await NextFrame{};
  }
  if (startEngineSource) {
    startEngineSource->Stop();
    startEngineSource->volume = 1;
  }
  if (engineLoopSource) engineLoopSource->volume = maxLoopVolume;
  transitionRoutine = Slot{};
}

Routine LocomotiveEngineAudio::UpdatePitchBySpeed() {
  while (true) {
    // Ending here empties the slot, which lets a later resume or enable start a new pitch routine.
    if (!engineRunning || !enablePitchBySpeed || isPaused) break;
    Ref<railroad::Locomotive> loco;
    // The locomotive is looked up every frame, so one that appears late or is replaced is picked
    // up, and a frame without one leaves the pitch alone.
    if (TrainManager::Instance)
      if (auto service = TrainManager::Instance->Locomotive()) loco = service->CurrentLocomotive();
    if (loco && engineLoopSource) {
      // With the defaults, speed 50 gives 0.9 + 0.6 * 0.5 = 1.2. A negative speed clamps to
      // minPitch. maxSpeedForPitch must be above zero, as it is the divisor.
      float target = minPitch + (maxPitch - minPitch) * Clamp01(loco->speed / maxSpeedForPitch);
      // A 0.02 s frame at the default rate closes 4% of the remaining gap; the clamp keeps a long
      // frame from overshooting the target.
      float f = Clamp01(Time::DeltaTime() * pitchLerpSpeed);
      engineLoopSource->pitch += (target - engineLoopSource->pitch) * f;
    }
    co_await NextFrame{};
  }
  pitchRoutine = Slot{};
}

void LocomotiveEngineAudio::StopEngine() {
  // A second call during the stop fade returns here and does not restart it.
  if (!engineRunning) return;
  StopFadeRoutine();
  // Stopped from here on: the fade below only finishes the sound.
  engineRunning = false;
  isPaused = false;
  Run(fadeRoutine, FadeOutThenStop());
}

Routine LocomotiveEngineAudio::FadeOutThenStop() {
  // The fade starts from the levels reached so far, which may be mid-way through a cross-fade. The
  // transition is halted next, or it would raise the loop volume against this fade.
  float startVolume = startEngineSource ? startEngineSource->volume : 0.0f;
  float loopVolume = engineLoopSource ? engineLoopSource->volume : 0.0f;
  Halt(transitionRoutine);
  Halt(pitchRoutine);
  float t = 0;
  while (t < stopFadeDuration) {
    t += Time::DeltaTime();
    float k = 1 - Clamp01(t / stopFadeDuration);
    if (startEngineSource) startEngineSource->volume = startVolume * k;
    if (engineLoopSource) engineLoopSource->volume = loopVolume * k;
    co_await NextFrame{};
  }
  if (startEngineSource) {
    startEngineSource->Stop();
    startEngineSource->volume = 1;
  }
  if (engineLoopSource) {
    engineLoopSource->Stop();
    engineLoopSource->volume = 0;
  }
  fadeRoutine = Slot{};
}

void LocomotiveEngineAudio::PauseEngineSound() {
  if (!engineRunning || isPaused) return;
  StopFadeRoutine();
  Run(fadeRoutine, FadeOutThenPause());
}

Routine LocomotiveEngineAudio::FadeOutThenPause() {
  // Set at the start of the fade, so a resume is accepted before the fade has ended and the
  // cross-fade holds from here on.
  isPaused = true;
  Halt(pitchRoutine);
  // Only sources that play now are faded; an idle one keeps its volume.
  bool startPlays = startEngineSource && startEngineSource->isPlaying();
  bool loopPlays = engineLoopSource && engineLoopSource->isPlaying();
  float startVolume = startPlays ? startEngineSource->volume : 0.0f;
  float loopVolume = loopPlays ? engineLoopSource->volume : 0.0f;
  float t = 0;
  while (t < pauseFadeDuration) {
    t += Time::DeltaTime();
    float k = 1 - Clamp01(t / pauseFadeDuration);
    if (startPlays && startEngineSource) startEngineSource->volume = startVolume * k;
    if (loopPlays && engineLoopSource) engineLoopSource->volume = loopVolume * k;
    co_await NextFrame{};
  }
  // Asked again because the start clip can run out during the fade. The position kept by Pause is
  // what ResumeFromPause looks at.
  if (startEngineSource && startEngineSource->isPlaying()) startEngineSource->Pause();
  if (engineLoopSource && engineLoopSource->isPlaying()) engineLoopSource->Pause();
  fadeRoutine = Slot{};
}

void LocomotiveEngineAudio::ResumeEngineSound() {
  if (!engineRunning || !isPaused) return;
  StopFadeRoutine();
  ResumeFromPause();
}

void LocomotiveEngineAudio::ResumeFromPause() {
  isPaused = false;
  bool startResumed = false;
  if (startEngineSource && startEngineSource->clip) {
    float pos = startEngineSource->time();
    // A position strictly inside the clip means part of the start sound is still to be heard.
    if (pos > 0 && pos < startEngineSource->clip->length()) {
      startEngineSource->UnPause();
      startResumed = true;
    }
  }
  if (engineLoopSource) {
    // A loop that has not begun stays off while the start clip resumes. Paused 1 s into a 3 s
    // start clip, the loop has no samples played, so only the start source continues.
    bool notPlaying = !engineLoopSource->isPlaying();
    bool advanced = engineLoopSource->clip && engineLoopSource->time() >= 0 && engineLoopSource->timeSamples() > 0;
    if ((advanced && notPlaying) || (!startResumed && notPlaying)) engineLoopSource->UnPause();
  }
  Run(fadeRoutine, FadeInAfterResume());
  // The pause halted the pitch routine, so it is started anew unless one is already running.
  if (enablePitchBySpeed && !pitchRoutine.running) Run(pitchRoutine, UpdatePitchBySpeed());
}

Routine LocomotiveEngineAudio::FadeInAfterResume() {
  // Taken after the unpausing, so each source that now plays rises from 0 to its full level, and
  // the others are left alone.
  bool startPlays = startEngineSource && startEngineSource->isPlaying();
  bool loopPlays = engineLoopSource && engineLoopSource->isPlaying();
  float startTarget = startPlays ? 1.0f : 0.0f;
  float loopTarget = loopPlays ? maxLoopVolume : 0.0f;
  if (startPlays) startEngineSource->volume = 0;
  if (loopPlays) engineLoopSource->volume = 0;
  float t = 0;
  while (t < pauseFadeDuration) {
    t += Time::DeltaTime();
    float p = Clamp01(t / pauseFadeDuration);
    if (startPlays && startEngineSource) startEngineSource->volume = startTarget * p;
    if (loopPlays && engineLoopSource) engineLoopSource->volume = loopTarget * p;
    co_await NextFrame{};
  }
  // Sets the exact level even when pauseFadeDuration is 0 and the loop above never runs.
  if (startPlays && startEngineSource) startEngineSource->volume = startTarget;
  if (loopPlays && engineLoopSource) engineLoopSource->volume = loopTarget;
  fadeRoutine = Slot{};
}

// Enabling while stopped or paused only stores the flag; StartEngine or ResumeFromPause starts the
// routine later. Disabling returns the loop to its natural pitch.
void LocomotiveEngineAudio::SetPitchBySpeedEnabled(bool enabled) {
  enablePitchBySpeed = enabled;
  if (!enabled) {
    Halt(pitchRoutine);
    if (engineLoopSource) engineLoopSource->pitch = 1;
  } else if (engineRunning && !isPaused && !pitchRoutine.running) {
    Run(pitchRoutine, UpdatePitchBySpeed());
  }
}
