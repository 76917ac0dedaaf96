/*
 * Advances tweens once per frame and turns each one's elapsed time into an eased fraction and a
 * loop index for its `apply` function. Registered cores sit in one list per engine and are shared
 * with the handles, so setters and kills write fields that the next update reads. Passes walk a
 * copy of that list, which lets callbacks create or kill tweens midway; finished cores are only
 * flagged at first and leave the list in `Prune`.
 */
#include "kits/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace tween {

namespace detail {

namespace {
// Float steps summed over many frames land a hair short of a duration (25 x 0.02f < 0.5).
constexpr double kTimeEpsilon = 1e-6;

// The tweens of one engine, advanced in its Tweens phase.
class TweenRunner {
 public:
  // The hook looks the runner up on each call instead of capturing `this`, so it does nothing when
  // the current engine has no runner.
  TweenRunner() {
    engine::Engine::Current().AddHook(engine::FramePhase::Tweens, [] {
      if (auto* r = engine::Engine::Current().FindService<TweenRunner>()) r->Update();
    });
  }
  void Add(const std::shared_ptr<TweenCore>& t) {
    auto& eng = engine::Engine::Current();
    // Update skips a tween whose stamp equals the current frame. -1 marks one made outside a
    // frame, which the next Update may advance.
    t->madeInFrame = eng.inFrame() ? engine::Time::FrameCount() : -1;
    tweens_.push_back(t);
  }
  // The copied shared_ptrs keep each core alive while callbacks push to or prune `tweens_`.
  std::vector<std::shared_ptr<TweenCore>> Snapshot() const { return tweens_; }
  void Prune() {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->killed || t->completed; }),
                  tweens_.end());
  }
  void Update();

 private:
  std::vector<std::shared_ptr<TweenCore>> tweens_;
};

TweenRunner& Runner() { return engine::Engine::Current().Service<TweenRunner>(); }
// Queries and kills never make the runner: with none there is nothing to find.
TweenRunner* ExistingRunner() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().FindService<TweenRunner>() : nullptr;
}

bool Finished(const TweenCore& t) { return t.killed || t.completed; }

// Applies the value at `position` seconds into the playing part (after the delay).
// Returns true when this was the end of the last loop.
bool ApplyAt(TweenCore& t, double position) {
  float d = t.duration;
  bool endless = t.loops < 0;
  int loops = std::max(1, t.loops);
  int loop;
  float frac;
  bool done = false;
  if (d <= 0) {
    // Without a duration the tween jumps to the end of its last loop: 3 loops give loop 2, frac 1.
    // An endless one shows its end on every step and is never done.
    loop = endless ? 0 : loops - 1;
    frac = 1;
    done = !endless;
  } else if (!endless && position >= d * loops - kTimeEpsilon) {
    loop = loops - 1;
    frac = 1;
    done = true;
  } else {
    // With d = 0.5 and 3 loops, position 1.2 gives q = 2.4, so loop 2 and frac 0.4. Position 1.0
    // gives loop 2 and frac 0, which the boundary case below turns into loop 1, frac 1. The clamp
    // covers a q just under a whole number that the epsilon lifted into the next loop.
    double q = position / d;
    loop = static_cast<int>(std::floor(q + kTimeEpsilon));
    frac = static_cast<float>(std::clamp(q - loop, 0.0, 1.0));
    if (loop > 0 && frac < kTimeEpsilon && position > 0) {
      // Exactly on a loop boundary: show the end of the loop that just finished.
      --loop;
      frac = 1;
    }
  }
  // Odd Yoyo loops feed the ease 1 - frac, so the way back retraces the same curve.
  bool backward = t.loopType == LoopType::Yoyo && (loop % 2 == 1);
  float eased = Evaluate(t.ease, backward ? 1 - frac : frac);
  // For a value going from 0 to 10, index 2 makes the `apply` of MakeValueTween run from 20 to 30.
  int index = t.loopType == LoopType::Incremental ? loop : 0;
  if (t.apply) t.apply(eased, index);
  return done;
}

void StartIfNeeded(TweenCore& t) {
  if (t.started) return;
  // Set before the callback so that a nested call cannot take the start values twice.
  t.started = true;
  if (t.onStart) t.onStart();
}

void TweenRunner::Update() {
  long long frame = engine::Time::FrameCount();
  for (auto& tp : Snapshot()) {
    TweenCore& t = *tp;
    if (Finished(t)) continue;
    // Tested before the getter or setter can touch the target, and before the pause test, so a
    // paused tween of a dead object is dropped too.
    if (!t.TargetAlive()) {
      t.killed = true;
      continue;
    }
    if (t.paused || t.madeInFrame == frame) continue;
    float dt = t.ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    if (dt <= 0) continue;
    t.elapsed += dt;
    if (t.elapsed < t.delay - kTimeEpsilon) continue;
    StartIfNeeded(t);
    // Time beyond the delay counts at once: delay 0.2 and elapsed 0.21 start at position 0.01.
    bool done = ApplyAt(t, std::max(0.0, t.elapsed - t.delay));
    // `apply` and `onUpdate` may kill this tween, so the flags are read again before each
    // callback.
    if (t.onUpdate && !Finished(t)) t.onUpdate();
    if (done && !Finished(t)) {
      // Set first, so a Kill from inside `onComplete` finds the tween finished and does nothing.
      t.completed = true;
      if (t.onComplete) t.onComplete();
    }
  }
  Prune();
}
}  // namespace

// A null token means nothing to watch. An empty weak_ptr also reports expired, hence the separate
// `watchesShared` flag.
bool TweenCore::TargetAlive() const {
  if (targetLife && !targetLife->alive) return false;
  if (linkLife && !linkLife->alive) return false;
  if (watchesShared && sharedTarget.expired()) return false;
  return true;
}

void Register(const std::shared_ptr<TweenCore>& core) { Runner().Add(core); }

void Finish(TweenCore& t, bool runComplete) {
  if (Finished(t)) return;
  if (runComplete && t.TargetAlive()) {
    // A tween still in its delay has no start values yet; they must be taken before the jump.
    StartIfNeeded(t);
    bool endless = t.loops < 0;
    // An endless tween goes to the end of its first loop and is then marked killed, without
    // `onComplete`.
    double end = endless ? t.duration : static_cast<double>(t.duration) * std::max(1, t.loops);
    ApplyAt(t, end);
    if (!endless) {
      t.completed = true;
      if (t.onComplete) t.onComplete();
      return;
    }
  }
  t.killed = true;
}

}  // namespace detail

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease == Ease::Unset ? kDefaultEase : ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    // Every negative count becomes -1, and 0 becomes 1.
    core_->loops = loops < 0 ? -1 : std::max(1, loops);
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (core_) core_->ignoreTimeScale = ignoreTimeScale;
  return *this;
}
Tween& Tween::SetLink(const engine::Object* obj) {
  // Keeps the token, not the object, so the check works after the object is gone. Null leaves an
  // earlier link in place.
  if (core_ && obj) core_->linkLife = obj->lifeToken();
  return *this;
}
Tween& Tween::SetTarget(const void* target) {
  // Changes only what Kill and IsTweening match; the lifetime being watched stays the same.
  if (core_) core_->target = target;
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
void Tween::Kill(bool complete) {
  // Only flags the core; the list drops it at the next Prune.
  if (core_) detail::Finish(*core_, complete);
}
void Tween::Pause() {
  if (core_) core_->paused = true;
}
void Tween::Play() {
  if (core_) core_->paused = false;
}
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->completed && core_->TargetAlive(); }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }
bool Tween::IsComplete() const { return core_ && core_->completed; }
float Tween::Duration() const { return core_ ? core_->duration : 0.0f; }

int Kill(const void* target, bool complete) {
  auto* runner = detail::ExistingRunner();
  // Tweens without a target hold null, so a null argument must not match them.
  if (!target || !runner) return 0;
  int n = 0;
  for (auto& t : runner->Snapshot())
    if (t->target == target && !t->killed && !t->completed) {
      detail::Finish(*t, complete);
      ++n;
    }
  runner->Prune();
  return n;
}

int KillAll(bool complete) {
  auto* runner = detail::ExistingRunner();
  if (!runner) return 0;
  int n = 0;
  // Tweens that an `onComplete` adds during this pass are not in the copy and survive it.
  for (auto& t : runner->Snapshot())
    if (!t->killed && !t->completed) {
      detail::Finish(*t, complete);
      ++n;
    }
  runner->Prune();
  return n;
}

bool IsTweening(const void* target) {
  auto* runner = detail::ExistingRunner();
  if (!target || !runner) return false;
  for (auto& t : runner->Snapshot())
    if (t->target == target && !t->killed && !t->completed && t->TargetAlive()) return true;
  return false;
}

int ActiveCount() {
  auto* runner = detail::ExistingRunner();
  if (!runner) return 0;
  int n = 0;
  for (auto& t : runner->Snapshot())
    if (!t->killed && !t->completed && t->TargetAlive()) ++n;
  return n;
}

Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
  // Shared by both lambdas, so the value outlives this call; the getter yields `from` when the
  // tween starts.
  auto value = std::make_shared<float>(from);
  return To<float>([value] { return *value; },
                   [value, onValue](float v) {
                     *value = v;
                     if (onValue) onValue(v);
                   },
                   to, duration);
}

}  // namespace tween
