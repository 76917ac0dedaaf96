// WorkerPool: a few background threads that share out the pieces of one big job, such as
// decoding the entries of a content bundle. The caller always works on its own job as well, so
// a job finishes even when every pool thread is busy with another one (two bundles opening at
// once), and nothing waits on a thread that never comes.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class WorkerPool {
 public:
  // The process's pool (started on first use, joined when the program ends).
  static WorkerPool& Shared();

  // Threads beyond the caller's own.
  int threads() const;

  // Runs `worker` on the calling thread and on up to `helpers` pool threads at once, and
  // returns when every run has returned. Each run takes pieces from shared state of the
  // caller's (an atomic index, typically) until none is left. Safe from any thread.
  void Share(int helpers, const std::function<void()>& worker);

  ~WorkerPool();

 private:
  WorkerPool();
  struct Impl;
  Impl* impl_;
};

// Calls fn(i) for every i in [0, count), spread over the calling thread and the shared pool.
// `perThread` (when given) is called once on each thread that takes part, before its first
// piece, and returns the function that does that thread's pieces (so a thread can hold state,
// such as its own reader of an archive, across pieces).
void ParallelFor(std::size_t count, const std::function<std::function<void(std::size_t)>()>& perThread);

}  // namespace engine
