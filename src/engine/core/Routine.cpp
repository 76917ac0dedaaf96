/*
 * Holds what a suspended coroutine waits for and who owns its frame. Each co_await reaches an
 * await_transform overload or SetOperation, which calls Begin to stamp the kind and frame, then
 * stores the time, predicate, child or operation. Destroying a Routine destroys its promise, which
 * takes down a nested child and cancels an unfinished operation.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    // Emptying the source keeps two owners from destroying the same frame.
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

Routine::promise_type::~promise_type() {
  if (child) child.destroy();
  if (operation && !operation->IsDone()) operation->Cancel();
}

void Routine::promise_type::Begin(detail::WaitKind k) {
  waitKind = k;
  const FrameTime& t = World::Get().frame;
  // A wait begun in frame 10 stores 10; an end-of-frame wait begun early enough stores 9 instead,
  // so frame 10 already counts as later.
  waitFromFrame = t.frameCount;
  // An end-of-frame wait begun before this frame's end-of-frame point resumes at it.
  if (k == detail::WaitKind::EndOfFrame && t.phase != LoopPhase::EndOfFrame && t.phase != LoopPhase::Cleanup &&
      t.phase != LoopPhase::Idle)
    waitFromFrame = t.frameCount - 1;
}

detail::AwaitSuspend Routine::promise_type::await_transform(WaitForSeconds w) {
  Begin(detail::WaitKind::Scaled);
  waitUntilTime = World::Get().frame.time + w.seconds;
  return {};
}
detail::AwaitSuspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  Begin(detail::WaitKind::Realtime);
  waitUntilTime = World::Get().frame.unscaledTime + w.seconds;
  return {};
}
detail::AwaitSuspend Routine::promise_type::await_transform(NextFrame) {
  Begin(detail::WaitKind::NextFrame);
  return {};
}
detail::AwaitSuspend Routine::promise_type::await_transform(WaitForEndOfFrame) {
  Begin(detail::WaitKind::EndOfFrame);
  return {};
}
detail::AwaitSuspend Routine::promise_type::await_transform(WaitUntil w) {
  Begin(detail::WaitKind::Until);
  predicate = std::move(w.predicate);
  return {};
}
detail::AwaitSuspend Routine::promise_type::await_transform(WaitWhile w) {
  Begin(detail::WaitKind::While);
  predicate = std::move(w.predicate);
  return {};
}
detail::AwaitSuspend Routine::promise_type::await_transform(Routine r) {
  Begin(detail::WaitKind::Nested);
  // Releasing r stops its destructor from destroying the frame that child now owns.
  child = r.release();
  return {};
}
void Routine::promise_type::SetOperation(std::shared_ptr<PendingOperation> op) {
  Begin(detail::WaitKind::Operation);
  operation = std::move(op);
}

}  // namespace engine
