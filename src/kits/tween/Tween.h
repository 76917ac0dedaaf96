// Value tweening, driven by the engine's Tweens phase (after routines, before LateUpdate).
//
// A tween changes a value from where it stands when the tween starts (after its delay) to an
// end value over a duration, shaped by an ease. Settings are chained on the returned handle:
//   tween::LocalMoveY(panel, 0, 0.5f).SetEase(tween::Ease::OutExpo).OnComplete(done);
// Timing, as the game relies on it:
//  - a tween made during a frame first advances in the next frame, so a 0.5 s tween is done
//    exactly 0.5 s of (scaled or unscaled) time after it was made, never a frame early;
//  - scaled tweens follow the time scale and stand still while it is 0; SetUpdate(true)
//    makes a tween ignore it;
//  - loops: Restart plays again from the start, Yoyo plays forward then back (each leg is one
//    loop), Incremental adds the change again each loop; -1 loops forever and never completes.
// A tween stops silently (no OnComplete) when its target, or an object it is linked to, is
// destroyed, and when it is killed without completing.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "kits/tween/Ease.h"

namespace tween {

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
struct TweenCore {
  const void* target = nullptr;  // what Kill(target) matches
  std::shared_ptr<engine::LifeToken> targetLife;
  std::shared_ptr<engine::LifeToken> linkLife;
  std::weak_ptr<void> sharedTarget;  // for targets held by shared_ptr (materials)
  bool watchesShared = false;

  float duration = 0;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  bool paused = false;

  std::function<void()> onStart;            // takes the start values
  std::function<void(float, int)> apply;    // eased fraction, loop index
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  double elapsed = 0;  // including the delay
  long long madeInFrame = -1;
  bool started = false;
  bool killed = false;
  bool completed = false;

  bool TargetAlive() const;
};
void Register(const std::shared_ptr<TweenCore>& core);
void Finish(TweenCore& core, bool runComplete);
}  // namespace detail

// A handle to a running tween; empty handles ignore every call.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // loops: how many times to play (-1: forever).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: runs on unscaled time (ignores pauses).
  Tween& SetUpdate(bool ignoreTimeScale);
  // Stops silently when `obj` is destroyed, like its target.
  Tween& SetLink(const engine::Object* obj);
  // Makes Kill(target) match this tween.
  Tween& SetTarget(const void* target);
  // Called after every step that changed the value.
  Tween& OnUpdate(std::function<void()> fn);
  // Called once, after the last step of the last loop.
  Tween& OnComplete(std::function<void()> fn);

  // Stops. With complete, first jumps to the end value and runs OnComplete (a tween that
  // loops forever only jumps).
  void Kill(bool complete = false);
  // Jumps to the end and completes.
  void Complete() { Kill(true); }
  void Pause();
  void Play();

  bool IsActive() const;  // not yet completed or killed
  bool IsPlaying() const;
  bool IsComplete() const;
  float Duration() const;
  explicit operator bool() const { return core_ != nullptr; }

 private:
  std::shared_ptr<detail::TweenCore> core_;
};

// Stops every tween whose target is `target`; returns how many. With complete, each first
// jumps to its end and runs OnComplete.
int Kill(const void* target, bool complete = false);
// Stops every tween.
int KillAll(bool complete = false);
// Whether a tween of `target` is active.
bool IsTweening(const void* target);
// Active tweens of this engine.
int ActiveCount();

namespace detail {
inline float LerpU(float a, float b, float t) { return a + (b - a) * t; }
inline engine::Vector2 LerpU(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }
inline engine::Vector3 LerpU(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }
inline engine::Color LerpU(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
template <class T>
T Add(T a, T b) { return a + b; }
inline engine::Color Add(engine::Color a, engine::Color b) { return a + b; }
template <class T>
T Sub(T a, T b) { return a - b; }
inline engine::Color Sub(engine::Color a, engine::Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

// A tween of a value read by `get` and written by `set`; the start value is read when the
// tween starts.
template <class T>
std::shared_ptr<TweenCore> MakeValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto core = std::make_shared<TweenCore>();
  core->duration = duration;
  auto from = std::make_shared<T>();
  core->onStart = [get, from] { *from = get(); };
  core->apply = [set, from, end](float e, int loop) {
    T start = *from;
    if (loop > 0) {
      T step = Sub(end, *from);
      for (int i = 0; i < loop; ++i) start = Add(start, step);
      set(LerpU(start, Add(start, step), e));
      return;
    }
    set(LerpU(start, end, e));
  };
  return core;
}
}  // namespace detail

// A tween of any float, Vector2, Vector3 or Color through a getter and a setter. Link it to
// an object (SetLink/SetTarget) when the setter touches one.
template <class T>
Tween To(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
  auto core = detail::MakeValueTween<T>(std::move(getter), std::move(setter), endValue, duration);
  detail::Register(core);
  return Tween(core);
}

// A value counted from `from` to `to`, handed to `onValue` on every step.
Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);

}  // namespace tween
