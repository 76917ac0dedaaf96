// Hands work from other threads to the main thread. A post always runs at the start of a later
// frame, in posting order, never inside the posting call; posts made while the queue is being
// drained run in the next frame.
#pragma once

#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> fn);
  // True on the thread that runs the frame loop.
  static bool IsMainThread();
};

}  // namespace engine
