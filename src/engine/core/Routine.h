// Routines: resumable functions written as C++20 coroutines, run by the frame loop.
//
//   Routine Blink(Ref<Light> lamp) {            // take parameters by value
//     while (true) {
//       co_await WaitForSeconds{0.5f};           // scaled time: halts while paused
//       if (lamp) lamp->enabled = !lamp->enabled;
//     }
//   }
//   handle = StartRoutine(Blink(lamp));
//
// What can be awaited: WaitForSeconds, WaitForSecondsRealtime, NextFrame, WaitForEndOfFrame,
// WaitUntil, WaitWhile, another Routine (runs it to its end first), and any operation held in a
// std::shared_ptr to a PendingOperation (scene loads, HTTP requests, bundle loads). Every wait
// resumes in a later frame than the one it began in. When a routine is stopped (StopRoutine,
// its object destroyed or deactivated) it never resumes, the nested routine it waits on stops
// with it, and the operation it waits on is cancelled.
//
// Compiler caveat (GCC 12): a temporary that lives across a co_await is destroyed twice when it
// is a lambda that captures by value, or an aggregate with members that need destruction. So a
// lambda written inside a co_await expression captures only by reference or `this`; name
// anything else first:   auto ready = [ref] { return ref && ref->done; };
//                        co_await WaitUntil{ready};
// tests/engine/core/CoAwaitTemporariesTest.cpp checks the source tree for this.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

// Something a routine can wait on: polled once a frame until done.
class PendingOperation {
 public:
  virtual ~PendingOperation() = default;
  virtual bool IsDone() const = 0;
  // Called when the routine that waits on it is stopped; drop work and release resources.
  virtual void Cancel() {}
};

struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct NextFrame {};
struct WaitForEndOfFrame {};
// Not aggregates on purpose: GCC 12 destroys an aggregate temporary twice when it sits in a
// co_await expression, and these hold a std::function.
struct WaitUntil {
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<bool, F&>>>
  WaitUntil(F&& f) : predicate(std::forward<F>(f)) {}  // NOLINT: implicit for brace use
  std::function<bool()> predicate;
};
struct WaitWhile {
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<bool, F&>>>
  WaitWhile(F&& f) : predicate(std::forward<F>(f)) {}  // NOLINT: implicit for brace use
  std::function<bool()> predicate;
};

// Identifies a started routine; empty (0) when nothing was started.
struct RoutineHandle {
  long long id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
enum class WaitKind { None, NextFrame, EndOfFrame, Scaled, Realtime, Until, While, Nested, Operation };
struct RoutinePromiseBase;
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle release() { Handle h = h_; h_ = {}; return h; }
  Handle handle() const { return h_; }

 private:
  Handle h_;
};

namespace detail {
struct AwaitSuspend {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};
}  // namespace detail

struct Routine::promise_type {
  detail::WaitKind waitKind = detail::WaitKind::None;
  double waitUntilTime = 0;         // Scaled / Realtime
  long long waitFromFrame = 0;      // every wait resumes in a later frame
  std::function<bool()> predicate;  // Until / While
  Routine::Handle child;            // Nested (owned)
  std::shared_ptr<PendingOperation> operation;
  std::exception_ptr error;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
  ~promise_type();

  detail::AwaitSuspend await_transform(WaitForSeconds w);
  detail::AwaitSuspend await_transform(WaitForSecondsRealtime w);
  detail::AwaitSuspend await_transform(NextFrame);
  detail::AwaitSuspend await_transform(WaitForEndOfFrame);
  detail::AwaitSuspend await_transform(WaitUntil w);
  detail::AwaitSuspend await_transform(WaitWhile w);
  detail::AwaitSuspend await_transform(Routine r);
  template <class Op, class = std::enable_if_t<std::is_base_of_v<PendingOperation, Op>>>
  detail::AwaitSuspend await_transform(std::shared_ptr<Op> op) {
    SetOperation(std::static_pointer_cast<PendingOperation>(std::move(op)));
    return {};
  }

 private:
  void SetOperation(std::shared_ptr<PendingOperation> op);
  void Begin(detail::WaitKind k);
};

}  // namespace engine
