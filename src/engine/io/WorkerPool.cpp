#include "engine/io/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

struct WorkerPool::Impl {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::function<void()>> tasks;
  std::vector<std::thread> threads;
  bool stop = false;

  void Loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mu);
        cv.wait(lock, [this] { return stop || !tasks.empty(); });
        // Tasks still queued at the end are run, not dropped: someone waits for each.
        if (tasks.empty()) return;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
  }
};

WorkerPool::WorkerPool() : impl_(new Impl) {
  const unsigned hw = std::max(2u, std::thread::hardware_concurrency());
  // Decoding is memory-bound past a handful of threads; more would only crowd the game.
  const unsigned n = std::min(7u, hw - 1);
  for (unsigned i = 0; i < n; ++i) impl_->threads.emplace_back([this] { impl_->Loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(impl_->mu);
    impl_->stop = true;
  }
  impl_->cv.notify_all();
  for (auto& t : impl_->threads) t.join();
  delete impl_;
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool;
  return pool;
}

int WorkerPool::threads() const { return static_cast<int>(impl_->threads.size()); }

void WorkerPool::Share(int helpers, const std::function<void()>& worker) {
  helpers = std::clamp(helpers, 0, threads());
  // Outlives this call: a helper that only starts once the caller is done must find out that
  // its job is over, and touch nothing else of it.
  struct Join {
    std::mutex mu;
    std::condition_variable cv;
    int running = 0;
    bool closed = false;
  };
  auto join = std::make_shared<Join>();
  if (helpers > 0) {
    {
      std::lock_guard lock(impl_->mu);
      for (int i = 0; i < helpers; ++i)
        impl_->tasks.emplace_back([join, &worker] {
          {
            std::lock_guard l(join->mu);
            if (join->closed) return;
            ++join->running;
          }
          worker();
          std::lock_guard l(join->mu);
          if (--join->running == 0) join->cv.notify_all();
        });
    }
    impl_->cv.notify_all();
  }
  worker();
  // Helpers not started by now are not waited for (the pool may be busy with another job).
  std::unique_lock lock(join->mu);
  join->closed = true;
  join->cv.wait(lock, [&] { return join->running == 0; });
}

void ParallelFor(std::size_t count, const std::function<std::function<void(std::size_t)>()>& perThread) {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    std::size_t i = next.fetch_add(1);
    if (i >= count) return;  // nothing left: no per-thread set-up either
    const std::function<void(std::size_t)> piece = perThread();
    for (; i < count; i = next.fetch_add(1)) piece(i);
  };
  WorkerPool& pool = WorkerPool::Shared();
  pool.Share(static_cast<int>(std::min<std::size_t>(count - 1, static_cast<std::size_t>(pool.threads()))), worker);
}

}  // namespace engine
