/*
 * Runs coroutines for components, one slot per routine; the slot holds the outermost frame, and
 * nested routines hang off it as a chain of children. Start runs a new routine up to its first
 * wait. Resume later walks the slots and lets Advance continue the innermost unfinished frame once
 * Ready says its wait is over. Stopping marks a slot and leaves its frames to FreeFinished, which
 * runs only while resuming_ is clear, since a routine may stop itself from inside its own call.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/FrameTime.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Walks down through the nested waits and cancels an unfinished operation on the way. A child
// handle is followed only while the wait kind says it is in use.
void CancelChain(Routine::Handle h) {
  while (h) {
    auto& p = h.promise();
    if (p.operation && !p.operation->IsDone()) p.operation->Cancel();
    h = (p.waitKind == detail::WaitKind::Nested) ? p.child : Routine::Handle{};
  }
}
}  // namespace

RoutineScheduler::~RoutineScheduler() { DestroyAll(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
  if (!r.valid()) return {};
  GameObject* go = owner ? owner->gameObject() : nullptr;
  if (!owner || !owner->IsAlive() || !go || !go->activeInHierarchy()) {
    Debug::LogWarning(Str("[Engine] Routine couldn't be started because the game object '",
                          go ? go->name : std::string("?"), "' is inactive!"));
    return {};
  }
  auto slot = std::make_unique<Slot>();
  slot->id = ++nextId_;
  slot->owner = Ref<Component>(owner);
  slot->ownerRaw = owner;
  slot->root = r.release();
  Slot* raw = slot.get();
  routines_.push_back(std::move(slot));
  // Start may be called from a routine that Resume is running, so the flag is restored rather than
  // cleared, and the outer pass then does the freeing.
  bool wasResuming = resuming_;
  resuming_ = true;
  Advance(*raw, false, true);
  mayHaveEnded_ = mayHaveEnded_ || !raw->root || raw->root.done() || raw->stopped;
  resuming_ = wasResuming;
  RoutineHandle h{raw->id};
  if (!resuming_) FreeFinished();  // a routine with no wait at all is over already
  return h;
}

void RoutineScheduler::StopSlot(Slot& s) {
  s.stopped = true;
  mayHaveEnded_ = true;
  if (s.root && !s.root.done()) CancelChain(s.root);
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!h) return;
  for (auto& s : routines_)
    if (s->id == h.id && !s->stopped) StopSlot(*s);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (auto& s : routines_)
    if (s->ownerRaw == owner && !s->stopped) StopSlot(*s);
}

void RoutineScheduler::StopAllUnder(const GameObject* root) {
  for (auto& s : routines_) {
    if (s->stopped) continue;
    Component* o = s->owner.get();
    if (!o) continue;
    if (o->gameObject() == root || o->gameObject()->transform()->IsChildOf(root->transform())) StopSlot(*s);
  }
}

void RoutineScheduler::StopAllOfDead() {
  for (auto& s : routines_)
    if (!s->stopped && !s->owner) StopSlot(*s);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  for (auto& s : routines_)
    if (s->id == h.id) return !s->stopped && !s->root.done();
  return false;
}

void RoutineScheduler::DestroyFrames(Slot& s) {
  if (s.root) {
    // A stopped routine that ran on to its next wait may have begun a new operation since
    // StopSlot, so the chain is cancelled again.
    if (!s.root.done()) CancelChain(s.root);
    s.root.destroy();
    s.root = {};
  }
}

void RoutineScheduler::FreeFinished() {
  if (!mayHaveEnded_) return;
  mayHaveEnded_ = false;
  // In place, keeping the start order: a steady frame allocates nothing here.
  size_t kept = 0;
  // With slots A, B, C and B finished, C moves to index 1, kept ends at 2 and the resize drops the
  // tail.
  for (size_t i = 0; i < routines_.size(); ++i) {
    Slot& s = *routines_[i];
    if (s.stopped || !s.root || s.root.done()) {
      DestroyFrames(s);
      continue;
    }
    if (kept != i) routines_[kept] = std::move(routines_[i]);
    ++kept;
  }
  routines_.resize(kept);
}

void RoutineScheduler::FreeStopped() {
  for (auto& s : routines_)
    if (!s->owner && !s->stopped) {
      s->stopped = true;
      mayHaveEnded_ = true;
    }
  if (!resuming_) FreeFinished();
}

void RoutineScheduler::DestroyAll() {
  for (auto& s : routines_) DestroyFrames(*s);
  routines_.clear();
}

bool RoutineScheduler::Ready(Routine::promise_type& p, bool eof, bool immediate) const {
  using detail::WaitKind;
  // Absorbs rounding in the clock: with a target of 2.0, a time of 1.9999995 counts as reached.
  constexpr double eps = 1e-6;
  switch (p.waitKind) {
    case WaitKind::None: return immediate;
    case WaitKind::Nested: return !p.child || p.child.done();
    default: break;
  }
  // With waitFromFrame at 10, the wait can't end before frame 11, even when its condition already
  // holds.
  if (frame_.frameCount <= p.waitFromFrame) return false;
  switch (p.waitKind) {
    case WaitKind::NextFrame: return !eof;
    case WaitKind::EndOfFrame: return eof;
    case WaitKind::Scaled: return !eof && frame_.time + eps >= p.waitUntilTime;
    case WaitKind::Realtime: return !eof && frame_.unscaledTime + eps >= p.waitUntilTime;
    case WaitKind::Until: return !eof && (!p.predicate || p.predicate());
    case WaitKind::While: return !eof && !(p.predicate && p.predicate());
    case WaitKind::Operation: return !eof && (!p.operation || p.operation->IsDone());
    default: return false;
  }
}

void RoutineScheduler::Advance(Slot& s, bool eof, bool immediate) {
  using detail::WaitKind;
  while (!s.stopped && s.root && !s.root.done()) {
    Routine::Handle h = s.root;
    // Only the innermost unfinished frame can go on; a parent whose child is done counts as the
    // innermost itself.
    while (h.promise().waitKind == WaitKind::Nested && h.promise().child && !h.promise().child.done())
      h = h.promise().child;
    auto& p = h.promise();
    if (!Ready(p, eof, immediate)) return;
    if (p.waitKind == WaitKind::Nested && p.child) {
      p.child.destroy();
      p.child = {};
    }
    // The old wait is cleared before resuming, as the coroutine leaves its next one in the same
    // promise, where it is read after resume().
    p.waitKind = WaitKind::None;
    p.predicate = nullptr;
    p.operation.reset();
    h.resume();
    if (p.error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      p.error = nullptr;
      Component* o = s.owner.get();
      Debug::LogError(Str("[Engine] Routine on ", o ? o->gameObject()->name : std::string("?"), " failed: ", what));
      // An error in a nested routine ends the whole slot and isn't passed to the parent frame.
      s.stopped = true;
      mayHaveEnded_ = true;
      return;
    }
    if (h.done()) {
      if (h == s.root) {
        mayHaveEnded_ = true;
        return;
      }
      immediate = true;  // the parent goes on in the same tick
      continue;
    }
    if (p.waitKind == WaitKind::Nested) {
      immediate = true;  // a nested routine runs at once up to its first wait
      continue;
    }
    return;
  }
}

void RoutineScheduler::Resume(bool eof) {
  resuming_ = true;
  // Routines started during this pass are appended past n and wait for the next pass; Start has
  // already run them to their first wait. Growing the vector leaves s valid, as each slot has its
  // own heap allocation.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Slot& s = *routines_[i];
    if (s.stopped || !s.root || s.root.done()) {
      mayHaveEnded_ = true;
      continue;
    }
    Component* o = s.owner.get();
    if (!o || !o->gameObject()->activeInHierarchy()) {
      s.stopped = true;
      mayHaveEnded_ = true;
      CancelChain(s.root);
      continue;
    }
    Advance(s, eof, false);
  }
  resuming_ = false;
  FreeFinished();
}

}  // namespace engine
