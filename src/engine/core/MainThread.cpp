/*
 * Collects functions posted from other threads in a mutex-guarded queue that DrainMainThreadQueue
 * empties and runs on its caller's thread. Expect and PostExpected keep a count of results still
 * to come, which a drain in lockstep waits on before taking the queue.
 */
#include "engine/core/MainThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/detail/EngineState.h"

namespace engine {

namespace {
std::mutex g_mu;
std::condition_variable g_posted;
std::vector<std::function<void()>> g_queue;
std::thread::id g_mainId;
// Outstanding expectations. Never reset: a worker of an engine already gone still meets its own.
long g_expected = 0;
bool g_lockstep = false;
std::chrono::milliseconds g_lockstepWait{100};
}  // namespace

void MainThread::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(g_mu);
  g_queue.push_back(std::move(fn));
}

// False on every thread until MarkMainThread has run, as a default id matches no running thread.
bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_mainId; }

void MainThread::Expect() {
  std::lock_guard<std::mutex> lock(g_mu);
  ++g_expected;
}

void MainThread::PostExpected(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // An empty function still lowers the count, so a worker with nothing to deliver can meet its
    // Expect.
    if (fn) g_queue.push_back(std::move(fn));
    --g_expected;
  }
  g_posted.notify_all();
}

void MainThread::SetLockstep(bool on, std::chrono::milliseconds wait) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_lockstep = on;
  g_lockstepWait = wait;
}

namespace detail {
void MarkMainThread() { g_mainId = std::this_thread::get_id(); }

void DrainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::unique_lock<std::mutex> lock(g_mu);
    // On timeout the drain goes ahead with what is queued; late results run in a later one.
    if (g_lockstep && g_expected > 0) g_posted.wait_for(lock, g_lockstepWait, [] { return g_expected <= 0; });
    batch.swap(g_queue);
  }
  // Runs unlocked, so a function may call Post without deadlocking.
  for (auto& fn : batch) fn();
}

void ClearMainThreadQueue() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_queue.clear();
  g_lockstep = false;
}
}  // namespace detail

}  // namespace engine
