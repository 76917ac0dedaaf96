// The network's main-thread dispatcher: how code that runs at a report (on the network's
// thread) hands work to the game's main thread. Callable from any thread; a callback runs on
// the main thread at the start of a later frame, in the order handed over, and never inside the
// frame of the call that handed it (also when that call is made on the main thread).
#pragma once

#include <functional>

namespace adnetwork {

class MainThreadDispatcher {
 public:
  // An empty callback is ignored.
  static void ExecuteInUpdate(std::function<void()> callback);
};

}  // namespace adnetwork
