/*
 * Connects a component to the world's object lifecycle and routine scheduler. Timed calls are
 * coroutines: Invoke and InvokeRepeating each start one through StartRoutine and keep its handle
 * in invokes_. CancelInvoke and IsInvoking work from that list.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // With no world to tell, only the flag changes.
  if (World* w = World::TryGet()) w->objects().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return IsAlive() && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine r) { return World::Get().routines().Start(this, std::move(r)); }
void Component::StopRoutine(RoutineHandle h) { World::Get().routines().Stop(h); }
void Component::StopAllRoutines() { World::Get().routines().StopAllOf(this); }

namespace {
// fn is taken by value so that the coroutine's frame owns it across the wait.
Routine InvokeAfter(std::function<void()> fn, float delay) {
  co_await WaitForSeconds{delay};
  fn();
}
Routine InvokeEvery(std::function<void()> fn, float firstDelay, float period) {
  co_await WaitForSeconds{firstDelay};
  while (true) {
    fn();
    // A period of zero or less means once per frame.
    if (period <= 0) co_await NextFrame{};
    else co_await WaitForSeconds{period};
  }
}
}  // namespace

void Component::Invoke(std::function<void()> fn, float delay) {
  auto h = StartRoutine(InvokeAfter(std::move(fn), delay));
  // An empty handle means the start was refused, so there is nothing to cancel.
  if (h) invokes_.push_back(h);
}

void Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float period) {
  auto h = StartRoutine(InvokeEvery(std::move(fn), firstDelay, period));
  if (h) invokes_.push_back(h);
}

void Component::CancelInvoke() {
  for (auto h : invokes_) World::Get().routines().Stop(h);
  invokes_.clear();
}

bool Component::IsInvoking() const {
  // Handles of finished calls stay listed until CancelInvoke, so the scheduler is asked about
  // them.
  for (auto h : invokes_)
    if (World::Get().routines().IsRunning(h)) return true;
  return false;
}

}  // namespace engine
