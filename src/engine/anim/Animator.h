// Animator: parameters (bool, int, float, trigger) driving a small state machine whose states
// last a set time, and whose states can carry a motion: curves that write float properties of
// the animator's object or of objects below it (a panel's position, a group's alpha, a part's
// local position). What the motion writes is what front ends draw; a state without a motion
// only keeps time (a pantograph's rise still takes its animation time).
//
// Each Update (scaled time): the current state's time advances by
// DeltaTime x animator speed x state speed; then at most one transition fires, the first in
// the controller's list whose source is the current state (or any state, for transitions
// with an empty `from` that do not lead to the current state), whose exit time has been
// reached when it has one, and whose conditions all hold. The new state starts at normalized
// time 0, and the triggers its conditions tested are consumed. Last, the current state's
// motion is sampled at its time (normalized time x length) and written. Transitions are
// instant: there is no blending between two states' motions.
//
// A non-looping state's normalized time keeps counting past 1 (1 = played once) and its motion
// holds its last pose; a looping state's wraps back into 0..1. Awake writes the pose of the
// state the animator starts in, so a fresh copy is drawn posed before its first Update.
//
// Parameters the controller declares start at its defaults; setting a name it does not
// declare logs a warning and changes nothing. An animator without a controller keeps any
// parameter it is given, so scene data without animation clips still records its inputs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  Mode mode = Mode::If;  // If/IfNot: bool or trigger; the others compare a number
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of `from` from which the transition may fire
};

// --- Motions ---

struct Keyframe {
  float time = 0;  // seconds from the start of the state
  float value = 0;
};

// Values over time: straight lines between keys, or easing in and out of each key when
// `smooth`; held flat before the first key and after the last. No keys: 0.
struct AnimationCurve {
  std::vector<Keyframe> keys;  // in ascending time
  bool smooth = false;

  float Evaluate(float time) const;
  static AnimationCurve Constant(float value);
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
};

// One float property of an object that a motion writes. The writer is given the target object;
// it does nothing when the object lacks what it writes (the UI properties live with the UI).
struct AnimatedProperty {
  std::string name;  // for reading scene data: "localPosition.y", "anchoredPosition.y", ...
  std::function<void(GameObject&, float)> write;

  static AnimatedProperty LocalPositionX();
  static AnimatedProperty LocalPositionY();
  static AnimatedProperty LocalPositionZ();
  static AnimatedProperty LocalScale();  // uniform on all three axes
};

struct AnimationBinding {
  std::string path;  // the object below the animator's ("Arm/Head"); empty for its own
  AnimatedProperty property;
  AnimationCurve curve;
};

// What a state plays. A binding whose object is missing is skipped.
struct AnimationClip {
  std::vector<AnimationBinding> bindings;
  AnimationClip& Add(std::string path, AnimatedProperty property, AnimationCurve curve);
  bool empty() const { return bindings.empty(); }
};

// --- State machine ---

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = false;
  float speed = 1.0f;
  AnimationClip motion;  // sampled over `length`
};

class AnimatorController {
 public:
  std::string name;

  void AddParameter(const std::string& name, AnimatorControllerParameterType type, float defaultValue = 0);
  // The first state added is the default state.
  void AddState(const std::string& name, float lengthSeconds, bool loop = false, float speed = 1.0f);
  void AddTransition(AnimatorTransition t) { transitions.push_back(std::move(t)); }
  // Gives a state its motion; false (and nothing changes) for a state not added.
  bool SetMotion(const std::string& stateName, AnimationClip motion);

  struct Parameter {
    std::string name;
    AnimatorControllerParameterType type;
    float defaultValue;
  };
  std::vector<Parameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;

  const AnimatorState* FindState(const std::string& name) const;
  const Parameter* FindParameter(const std::string& name) const;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;
  float length = 0;  // seconds
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
 public:
  // Shared between every animator made from one template.
  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  float speed = 1.0f;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // Always false: transitions are instant.
  bool IsInTransition(int layer = 0) const;
  // Jumps to the named state at `normalizedTime`; an unknown state logs a warning. The pose is
  // written at the next Update (or Awake); a template can so start a state at its end.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);

  // Advances by `seconds` of animation time (before the animator's speed is applied), then
  // writes the current state's pose.
  void Advance(float seconds);

  void Awake() override;
  void Update() override;

 private:
  struct Value {
    AnimatorControllerParameterType type;
    float value;
  };
  // Takes up a new controller (its defaults, its default state) when it was replaced.
  void Bind() const {
    if (runtimeAnimatorController.get() != bound_.get()) Rebind();
  }
  void Rebind() const;
  bool Set(const std::string& name, AnimatorControllerParameterType type, float value);
  float Get(const std::string& name) const;
  float Lookup(const std::string& name) const;  // Get, once bound
  bool Holds(const AnimatorCondition& c) const;
  void WritePose();
  void WritePose(const AnimatorState* s);

  // Held, so a replaced controller cannot be mistaken for a new one at the same address.
  mutable std::shared_ptr<const AnimatorController> bound_;
  // A few per animator, read several times a frame: a list searched in place beats a tree.
  mutable std::vector<std::pair<std::string, Value>> params_;
  Value* FindParam(const std::string& name) const;
  mutable std::string state_;
  mutable float normalizedTime_ = 0;
};

}  // namespace engine
