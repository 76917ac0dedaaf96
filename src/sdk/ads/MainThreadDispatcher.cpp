#include "sdk/ads/MainThreadDispatcher.h"

#include "engine/core/MainThread.h"

namespace adnetwork {

// The engine's queue already has the guarantees: drained at the start of a frame, and a post
// made during the drain waits for the next frame.
void MainThreadDispatcher::ExecuteInUpdate(std::function<void()> callback) {
  engine::MainThread::Post(std::move(callback));
}

}  // namespace adnetwork
