// HornController: one horn button. Holding it plays the horn's start clip on source A, then
// loops the loop clip for as long as the button is held - each repetition starts on the other
// of sources A and B shortly before the previous one ends, cross-faded, so the clip never
// repeats by itself and no gap is heard - and on release plays the end clip on source C with a
// fade-out at its tail. Every fade but the tail is an equal-power (sine/cosine) cross-fade from
// the source that sounded before. Fades run on unscaled time by default, so a horn finishes
// while the game is paused. A new press restarts from the start clip.
//
// The button's pointer events reach OnPointerDown/OnPointerUp only while it is interactable, so
// a locked horn neither sounds nor counts as a press; nor does a press on a horn that lacks a
// clip or a source.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class HornController : public engine::Component {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  using Source = engine::Ref<engine::AudioSource>;

  // --- Scene data and what the horn manager hands over ---
  Clip startClip, loopClip, endClip;
  Source sourceA, sourceB, sourceC;  // A: start; A and B in turn: loop; C: end
  float fadeDuration = 0.08f;        // seconds: fade of the start and of the first loop
  float endFadeIn = 0.15f;           // from the loop (or start) into the end clip
  float endFadeOut = 0.15f;          // the end clip's tail
  float maxVolume = 1.0f;
  bool useUnscaledTime = true;
  float loopSeamFade = 0.12f;  // the longest cross-fade at a loop seam

  bool isPressed = false;
  Source active;  // the source sounding now, or none

  // The clips and sources as properties (what the horn manager writes).
  const Clip& StartClip() const { return startClip; }
  void StartClip(Clip c) { startClip = std::move(c); }
  const Clip& LoopClip() const { return loopClip; }
  void LoopClip(Clip c) { loopClip = std::move(c); }
  const Clip& EndClip() const { return endClip; }
  void EndClip(Clip c) { endClip = std::move(c); }
  const Source& SourceA() const { return sourceA; }
  void SourceA(Source s) { sourceA = std::move(s); }
  const Source& SourceB() const { return sourceB; }
  void SourceB(Source s) { sourceB = std::move(s); }
  const Source& SourceC() const { return sourceC; }
  void SourceC(Source s) { sourceC = std::move(s); }

  // Raised on every press of any horn button that sounds (one with all three clips and
  // sources); a press on a horn that cannot play is not announced.
  static engine::Event<> OnHornPress;

  // The button's pointer handlers.
  void OnPointerDown();
  void OnPointerUp();
  bool isSounding() const { return routineRunning_; }
  // All three clips and all three sources are there, so a press plays.
  bool CanSound() const;

  engine::Routine PlaySequence();
  engine::Routine LoopWithSeamCrossfade();
  engine::Routine CrossfadeTo(Source to, Clip clip, bool loop, float fade);
  engine::Routine FadeOutEnd();
  float DeltaTime() const;

 private:
  engine::RoutineHandle routine;  // the running horn sequence (while routineRunning_)
  bool routineRunning_ = false;
};
