// Internal: the routines one engine runs (Component::StartRoutine and the timed calls). The
// wait and resume rules are stated in core/Routine.h and src/engine/README.md.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class GameObject;
struct FrameTime;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameTime& frame) : frame_(frame) {}
  ~RoutineScheduler();

  // Runs `r` at once up to its first wait. Refused, with a warning, for an owner that is not
  // alive and active in the hierarchy.
  RoutineHandle Start(Component* owner, Routine r);
  void Stop(RoutineHandle h);
  void StopAllOf(const Component* owner);
  // Every routine of a component on `root` or below it (deactivation).
  void StopAllUnder(const GameObject* root);
  // Stops at once, cancelling what they wait on, the routines whose owner was just destroyed;
  // their frames are freed at the next safe point.
  void StopAllOfDead();
  bool IsRunning(RoutineHandle h) const;
  // Resumes every routine whose wait is over: the frame's routine point, or its end-of-frame one.
  void Resume(bool endOfFrame);
  // Before deferred destruction: the frames of stopped and finished routines go, as they may
  // refer to the objects about to be freed (kept while a resume is under way).
  void FreeStopped();
  void DestroyAll();
  size_t count() const { return routines_.size(); }

 private:
  struct Slot {
    long long id;
    Ref<Component> owner;
    const Component* ownerRaw;
    Routine::Handle root;
    bool stopped = false;
  };
  void Advance(Slot& s, bool endOfFrame, bool immediate);
  bool Ready(Routine::promise_type& p, bool endOfFrame, bool immediate) const;
  void StopSlot(Slot& s);
  static void DestroyFrames(Slot& s);
  void FreeFinished();

  const FrameTime& frame_;
  std::vector<std::unique_ptr<Slot>> routines_;
  long long nextId_ = 0;
  bool resuming_ = false;  // inside Resume or a Start: slots may not be freed yet
  bool mayHaveEnded_ = false;  // a routine stopped or finished since the last FreeFinished
};

}  // namespace engine
