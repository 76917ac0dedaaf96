// Hands work from other threads to the main thread. A post always runs at the start of a later
// frame, in posting order, never inside the posting call; posts made while the queue is being
// drained run in the next frame.
#pragma once

#include <chrono>
#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> fn);
  // True on the thread that runs the frame loop.
  static bool IsMainThread();

  // Work started now on another thread will hand its result over with PostExpected (a bundle
  // read on a worker). Every Expect must be met by exactly one PostExpected.
  static void Expect();
  static void PostExpected(std::function<void()> fn);
  // A stepped run (a script, --seconds) outruns the clock, so a result a real-time run would have
  // a frame or two after asking could arrive many simulated seconds late, after a script's next
  // lines. In lockstep each frame first waits, up to `wait` of wall time, until nothing expected
  // is outstanding. Off again when the engine goes.
  static void SetLockstep(bool on, std::chrono::milliseconds wait = std::chrono::milliseconds(100));
};

}  // namespace engine
