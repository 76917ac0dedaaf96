/*
 * Runs the state machine and turns a state's curves into property writes. Public calls that read
 * or change parameters or the state go through Bind first, which takes up a replaced controller,
 * so even const getters may reset the state, its time and the parameters. Update passes the frame
 * time to Advance, which moves time on, takes at most one transition and then writes the pose. The
 * controller is only read here, since several animators may share it; what changes per animator is
 * kept in the animator itself.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

using PT = AnimatorControllerParameterType;

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (!(time > keys.front().time)) return keys.front().value;  // also NaN
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than `time`. The two returns above leave `time` at or after
  // the first key and before the last, so both `next` and `next - 1` exist. With keys (0, 10) and
  // (2, 20) and time 0.5, u is 0.25 and the result 12.5; with `smooth`, u becomes 0.15625 and the
  // result 11.5625.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float u = (time - a.time) / span;
  if (smooth) u = u * u * (3 - 2 * u);
  return a.value + (b.value - a.value) * u;
}

// One key is enough: times before and after it both return its value.
AnimationCurve AnimationCurve::Constant(float value) { return {{{0, value}}, false}; }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) { return {{{t0, v0}, {t1, v1}}, false}; }

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) { return {{{t0, v0}, {t1, v1}}, true}; }

namespace {
AnimatedProperty LocalPositionAxis(const char* name, int axis) {
  return {name, [axis](GameObject& go, float v) {
            // Reads the whole position and changes one axis, so bindings for x, y and z on the
            // same object add up instead of overwriting each other.
            Vector3 p = go.transform()->localPosition();
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
            go.transform()->SetLocalPosition(p);
          }};
}
}  // namespace

AnimatedProperty AnimatedProperty::LocalPositionX() { return LocalPositionAxis("localPosition.x", 0); }
AnimatedProperty AnimatedProperty::LocalPositionY() { return LocalPositionAxis("localPosition.y", 1); }
AnimatedProperty AnimatedProperty::LocalPositionZ() { return LocalPositionAxis("localPosition.z", 2); }
AnimatedProperty AnimatedProperty::LocalScale() {
  return {"localScale", [](GameObject& go, float v) { go.transform()->SetLocalScale({v, v, v}); }};
}

AnimationClip& AnimationClip::Add(std::string path, AnimatedProperty property, AnimationCurve curve) {
  bindings.push_back({std::move(path), std::move(property), std::move(curve)});
  return *this;
}

void AnimatorController::AddParameter(const std::string& n, PT type, float defaultValue) {
  parameters.push_back({n, type, defaultValue});
}

void AnimatorController::AddState(const std::string& n, float lengthSeconds, bool loop, float stateSpeed) {
  states.push_back({n, lengthSeconds, loop, stateSpeed});
  if (defaultState.empty()) defaultState = n;
}

bool AnimatorController::SetMotion(const std::string& stateName, AnimationClip motion) {
  for (auto& s : states)
    if (s.name == stateName) {
      s.motion = std::move(motion);
      return true;
    }
  return false;
}

// Points into `states`, so a later AddState may leave it dangling. When names repeat, the first
// match wins, as in SetMotion.
const AnimatorState* AnimatorController::FindState(const std::string& n) const {
  for (auto& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(const std::string& n) const {
  for (auto& p : parameters)
    if (p.name == n) return &p;
  return nullptr;
}

// Const because getters reach it through Bind, which is why the fields it writes are mutable.
void Animator::Rebind() const {
  const AnimatorController* c = runtimeAnimatorController.get();
  bound_ = runtimeAnimatorController;
  normalizedTime_ = 0;
  state_ = c ? c->defaultState : "";
  // Without a controller the parameters recorded so far stay; only the state and its time are
  // reset.
  if (!c) return;
  params_.clear();
  for (auto& p : c->parameters) {
    // The list was just cleared, so a match here means the controller declares the name twice: the
    // later declaration wins.
    if (Value* v = FindParam(p.name)) *v = {p.type, p.defaultValue};
    else params_.emplace_back(p.name, Value{p.type, p.defaultValue});
  }
}

Animator::Value* Animator::FindParam(const std::string& n) const {
  for (auto& p : params_)
    if (p.first == n) return &p.second;
  return nullptr;
}

void Animator::Awake() {
  // Does nothing when the controller is already taken up, so a state chosen by an earlier Play is
  // the one posed.
  Bind();
  WritePose();
}

// `type` counts only when a new entry is made. A declared parameter keeps its own type, so SetBool
// on a trigger still leaves a trigger that a transition consumes.
bool Animator::Set(const std::string& n, PT type, float value) {
  Bind();
  Value* v = FindParam(n);
  if (bound_ && !v) {
    Debug::LogWarning("[Animator] " + gameObject()->name + ": parameter '" + n + "' does not exist");
    return false;
  }
  if (!v) v = &params_.emplace_back(n, Value{type, 0}).second;
  v->value = value;
  return true;
}

float Animator::Get(const std::string& n) const {
  Bind();
  return Lookup(n);
}

// An unknown name reads as 0, so a condition on it fails for If and holds for IfNot.
float Animator::Lookup(const std::string& n) const {
  const Value* v = FindParam(n);
  return v ? v->value : 0.0f;
}

void Animator::SetBool(const std::string& n, bool v) { Set(n, PT::Bool, v ? 1.0f : 0.0f); }
bool Animator::GetBool(const std::string& n) const { return Get(n) != 0.0f; }
void Animator::SetInteger(const std::string& n, int v) { Set(n, PT::Int, static_cast<float>(v)); }
int Animator::GetInteger(const std::string& n) const { return static_cast<int>(std::lround(Get(n))); }
void Animator::SetFloat(const std::string& n, float v) { Set(n, PT::Float, v); }
float Animator::GetFloat(const std::string& n) const { return Get(n); }
void Animator::SetTrigger(const std::string& n) { Set(n, PT::Trigger, 1.0f); }
void Animator::ResetTrigger(const std::string& n) { Set(n, PT::Trigger, 0.0f); }

bool Animator::HasParameter(const std::string& n) const {
  Bind();
  return FindParam(n) != nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  Bind();
  AnimatorStateInfo info;
  info.name = state_;
  info.normalizedTime = normalizedTime_;
  if (bound_)
    if (const AnimatorState* s = bound_->FindState(state_)) {
      info.length = s->length;
      info.loop = s->loop;
    }
  return info;
}

bool Animator::IsInTransition(int /*layer*/) const { return false; }

void Animator::Play(const std::string& stateName, int /*layer*/, float normalizedTime) {
  // Must come before the state is set: a rebind left until later would put the default state back.
  Bind();
  if (!bound_ || !bound_->FindState(stateName)) {
    Debug::LogWarning("[Animator] " + gameObject()->name + ": no state '" + stateName + "'");
    return;
  }
  state_ = stateName;
  normalizedTime_ = normalizedTime;
}

bool Animator::Holds(const AnimatorCondition& c) const {
  float v = Lookup(c.parameter);
  switch (c.mode) {
    case AnimatorCondition::Mode::If: return v != 0.0f;
    case AnimatorCondition::Mode::IfNot: return v == 0.0f;
    case AnimatorCondition::Mode::Greater: return v > c.threshold;
    case AnimatorCondition::Mode::Less: return v < c.threshold;
    case AnimatorCondition::Mode::Equals: return v == c.threshold;
    case AnimatorCondition::Mode::NotEqual: return v != c.threshold;
  }
  return false;
}

void Animator::Advance(float seconds) {
  Bind();
  if (!bound_) return;
  const AnimatorState* s = bound_->FindState(state_);
  if (!s) return;
  float dt = seconds * speed * s->speed;
  // For example, 0.5 s at animator speed 2 and state speed 1 in a 4 s state adds 0.25.
  if (s->length > 0) normalizedTime_ += dt / s->length;
  else normalizedTime_ = 1.0f;  // a zero-length state is over at once
  // Keeps only the fraction: 2.3 becomes 0.3. This runs before the transitions are tested, so a
  // looping state meets only exit times below 1.
  if (s->loop && normalizedTime_ >= 1.0f) normalizedTime_ -= std::floor(normalizedTime_);

  for (const auto& t : bound_->transitions) {
    // A transition that names its source may lead back to that same state and restart it; one from
    // any state may not, or it could restart its target at every update while its conditions hold.
    bool fromHere = t.from.empty() ? t.to != state_ : t.from == state_;
    if (!fromHere) continue;
    // A looping state wraps, so its exit time is measured within the current loop.
    if (t.hasExitTime && normalizedTime_ < t.exitTime) continue;
    bool ok = true;
    for (const auto& c : t.conditions)
      if (!Holds(c)) { ok = false; break; }
    // An unknown target is passed over like a failed condition, so later transitions still get
    // their turn and no trigger is used up.
    const AnimatorState* to = ok ? bound_->FindState(t.to) : nullptr;
    if (!to) continue;
    // Only the transition that fires consumes triggers; those tested by transitions that failed
    // stay set for a later update.
    for (const auto& c : t.conditions) {
      Value* v = FindParam(c.parameter);
      if (v && v->type == PT::Trigger) v->value = 0;
    }
    state_ = t.to;
    normalizedTime_ = 0;
    // Lets WritePose below show the new state's first pose in this same call. Time left over from
    // the old state is not carried across.
    s = to;
    break;
  }
  WritePose(s);
}

void Animator::WritePose() {
  if (!bound_) return;
  WritePose(bound_->FindState(state_));
}

void Animator::WritePose(const AnimatorState* s) {
  if (!s || s->motion.empty()) return;
  // A zero-length state is over at once: it holds the end of its motion.
  float t = s->length > 0 ? std::clamp(normalizedTime_, 0.0f, 1.0f) * s->length
                          : std::numeric_limits<float>::infinity();
  // Bindings are written in order, so when two write the same property of one object the later one
  // stands.
  for (const auto& b : s->motion.bindings) {
    // Calling an empty std::function would throw.
    if (!b.property.write) continue;
    Transform* target = b.path.empty() ? transform() : transform()->Find(b.path);
    if (target) b.property.write(*target->gameObject(), b.curve.Evaluate(t));
  }
}

void Animator::Update() { Advance(Time::DeltaTime()); }

}  // namespace engine
