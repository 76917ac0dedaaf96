/*
 * Plays one horn button as a routine that moves from start clip to loop to end clip. The pointer
 * handlers only set isPressed and start or restart PlaySequence, which polls the flag between
 * frames. Each stage leaves its source in active, and the next cross-fade takes that as the sound
 * to fade from. Sources are checked again after waits, since they may be gone by then.
 */
#include "game/driving/audio/HornController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/io/AudioClip.h"

using namespace engine;

engine::Event<> HornController::OnHornPress;

namespace {
engine::StaticReset staticReset("HornController", [] { HornController::OnHornPress.Clear(); });

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Seconds of its clip the source has still to play.
float Remaining(const AudioSource& s) { return s.clip ? s.clip->length() - s.time() : 0.0f; }
}  // namespace

float HornController::DeltaTime() const { return useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime(); }

bool HornController::CanSound() const {
  return sourceA && sourceB && sourceC && startClip && loopClip && endClip;
}

void HornController::OnPointerDown() {
  // Only a press that plays is announced: a horn still waiting for its pack or its locomotive
  // must not answer the horn challenge.
  if (CanSound() && OnHornPress.HasSubscribers()) OnHornPress.Invoke();
  isPressed = true;
  if (routineRunning_) StopRoutine(routine);  // with the fade it is running
  // Raised before StartRoutine because the sequence may finish inside that call, as when CanSound
  // is false, and lowers the flag itself. Raised afterwards it would stay up, so the handle is
  // also kept only if the flag still stands.
  routineRunning_ = true;
  RoutineHandle h = StartRoutine(PlaySequence());
  if (!h) routineRunning_ = false;
  routine = routineRunning_ ? h : RoutineHandle{};
}

// Stops nothing itself; the running sequence sees the flag and moves on to the end clip.
void HornController::OnPointerUp() { isPressed = false; }

Routine HornController::PlaySequence() {
  if (!CanSound()) {
    routineRunning_ = false;
    routine = {};
    co_return;
  }
  co_await CrossfadeTo(sourceA, startClip, false, fadeDuration);
  while (isPressed && active && active->isPlaying() && Remaining(*active) > fadeDuration) co_await NextFrame{};
  // A release during the start clip skips the loop, and the end clip fades in straight from source
  // A.
  if (isPressed) {
    co_await CrossfadeTo(sourceB, loopClip, false, fadeDuration);
    co_await LoopWithSeamCrossfade();
  }
  co_await CrossfadeTo(sourceC, endClip, false, endFadeIn);
  co_await FadeOutEnd();
  routineRunning_ = false;
  routine = {};
}

Routine HornController::CrossfadeTo(Source to, Clip clip, bool loop, float fade) {
  if (!to || !clip) co_return;
  Source from = active;
  // When the target is already the active source it is restarted, and must not be faded out or
  // stopped as the old one.
  bool same = from && from.get() == to.get();
  // Fading from the actual volume avoids a jump when an earlier fade was cut short.
  float fromVolume = from ? from->volume : 0.0f;
  active = to;
  to->Stop();
  to->clip = clip;
  to->loop = loop;
  to->volume = 0;
  to->Play();
  float t = 0;
  while (t < fade) {
    t += DeltaTime();
    // Runs from 0 to a quarter turn. Halfway, sine and cosine are both about 0.71, so their
    // squares still add up to 1 and the loudness does not dip. A fade of 0 skips the loop and sets
    // the final volumes directly.
    float a = Clamp01(t / fade) * std::numbers::pi_v<float> / 2;
    if (to) to->volume = std::sin(a) * maxVolume;
    if (from && !same) from->volume = std::cos(a) * fromVolume;
    co_await NextFrame{};
  }
  if (to) to->volume = maxVolume;
  if (from && !same) {
    from->volume = 0;
    from->Stop();
  }
}

Routine HornController::LoopWithSeamCrossfade() {
  if (!sourceA || !sourceB || !loopClip) co_return;
  Source current = active;
  Source other = current.get() == sourceA.get() ? sourceB : sourceA;
  // Kept under half the clip so that one repetition's fade-in and fade-out do not overlap: a 0.2 s
  // clip gets 0.09 s, a 1 s clip the full 0.12 s.
  float seam = std::min(loopSeamFade, 0.45f * loopClip->length());
  while (true) {
    if (!isPressed) break;
    if (current && current->isPlaying() && Remaining(*current) > seam) {
      co_await NextFrame{};
      continue;
    }
    if (!isPressed || !other) break;
    other->Stop();
    other->clip = loopClip;
    other->loop = false;
    other->volume = 0;
    other->Play();
    float fromVolume = current ? current->volume : 0.0f;
    // The seam runs to its end even when the button is let go meanwhile.
    float t = 0;
    bool waited = false;
    while (t < seam) {
      t += DeltaTime();
      float a = Clamp01(t / seam) * std::numbers::pi_v<float> / 2;
      if (other) other->volume = std::sin(a) * maxVolume;
      if (current) current->volume = std::cos(a) * fromVolume;
      co_await NextFrame{};
      waited = true;
    }
    if (other) other->volume = maxVolume;
    if (current) {
      current->volume = 0;
      current->Stop();
    }
    // Set before the swap, so that on release the end clip fades from the source now sounding.
    active = other;
    std::swap(current, other);
    // A loop clip too short for a seam must still cost a frame per repetition, or this loop
    // would never yield.
    if (!waited) co_await NextFrame{};
  }
}

Routine HornController::FadeOutEnd() {
  if (!sourceC || !sourceC->clip) co_return;
  while (sourceC && sourceC->isPlaying() && Remaining(*sourceC) > endFadeOut) co_await NextFrame{};
  if (!sourceC) co_return;
  // The tail falls in a straight line from the current volume: with 0.15 s, half of it is left
  // after 0.075 s. A clip that runs out sooner ends the fade early.
  float v = sourceC->volume;
  float t = 0;
  while (sourceC && t < endFadeOut && sourceC->isPlaying()) {
    t += DeltaTime();
    sourceC->volume = v * (1 - Clamp01(t / endFadeOut));
    co_await NextFrame{};
  }
  if (!sourceC) co_return;
  sourceC->volume = 0;
  sourceC->Stop();
}
