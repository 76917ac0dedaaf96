#include "engine/core/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/detail/EngineState.h"

namespace engine {

namespace {
std::mutex g_mu;
std::vector<std::function<void()>> g_queue;
std::thread::id g_mainId;
}  // namespace

void MainThread::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(g_mu);
  g_queue.push_back(std::move(fn));
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_mainId; }

namespace detail {
void MarkMainThread() { g_mainId = std::this_thread::get_id(); }

void DrainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    batch.swap(g_queue);
  }
  for (auto& fn : batch) fn();
}

void ClearMainThreadQueue() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_queue.clear();
}
}  // namespace detail

}  // namespace engine
