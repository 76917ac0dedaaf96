// Component: the base of every behaviour on a game object. The order in which the engine
// calls the virtual hooks below is stated once, in src/engine/README.md.
// This header is enough to declare a component; code that uses the object model (GetComponent,
// gameObject()->..., transform()->...) includes engine/core/GameObject.h.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

namespace detail {
// GameObject named through a template parameter, so that a template body using its members is
// checked where it is used (with GameObject.h included), not here.
template <class>
struct DeferredGameObject {
  using type = GameObject;
};
}  // namespace detail

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  // A disabled component gets no Start, Update, LateUpdate or FixedUpdate; its routines go on.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // The same as on gameObject().
  template <class T> T* GetComponent() const { return Owner<T>()->template GetComponent<T>(); }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    return Owner<T>()->template GetComponentInChildren<T>(includeInactive);
  }
  template <class T> T* GetComponentInParent() const { return Owner<T>()->template GetComponentInParent<T>(); }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return Owner<T>()->template GetComponentsInChildren<T>(includeInactive);
  }
  template <class T, class... A> T* AddComponent(A&&... args) {
    return Owner<T>()->template AddComponent<T>(std::forward<A>(args)...);
  }

  // --- Lifecycle hooks ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // --- Routines and timed calls (stopped silently when the object is destroyed or deactivated) ---
  // Runs `r` at once up to its first wait. Refused (with a warning, returning an empty handle)
  // on an object that is not active in the hierarchy.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();
  // Calls fn after `delay` seconds of scaled time.
  void Invoke(std::function<void()> fn, float delay);
  // Calls fn after `firstDelay`, then every `period` seconds of scaled time.
  void InvokeRepeating(std::function<void()> fn, float firstDelay, float period);
  // Cancels every pending Invoke and InvokeRepeating of this component.
  void CancelInvoke();
  bool IsInvoking() const;

 private:
  template <class T>
  typename detail::DeferredGameObject<T>::type* Owner() const { return gameObject_; }
  friend class GameObject;
  friend class ObjectLifecycle;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  std::vector<RoutineHandle> invokes_;
};

}  // namespace engine
