// Lockstep hand-over: a stepped run waits for results another thread was asked for, and only for
// those, so a script sees them in the frame after asking however fast it steps.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestEngine.h"
#include "engine/core/MainThread.h"

using namespace engine;
using namespace std::chrono_literals;
using testing_support::EngineTest;

namespace {
class MainThreadLockstep : public EngineTest {
 protected:
  // A wait far longer than any step: a frame that waits for nothing returns long before it.
  void SetUp() override { MainThread::SetLockstep(true, 20s); }

  // Starts a thread that hands its result over after `delay`, as a bundle worker does.
  std::thread Worker(std::chrono::milliseconds delay) {
    MainThread::Expect();
    return std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      MainThread::PostExpected([this] { ++delivered; });
    });
  }
  int delivered = 0;
};

TEST_F(MainThreadLockstep, AFrameWaitsForAnExpectedResultAndRunsItThen) {
  std::thread worker = Worker(30ms);
  Step();
  EXPECT_EQ(delivered, 1) << "the frame after asking has the result";
  worker.join();

  // Two at once: the frame waits for both.
  std::thread a = Worker(10ms), b = Worker(40ms);
  Step();
  EXPECT_EQ(delivered, 3);
  a.join();
  b.join();
}

TEST_F(MainThreadLockstep, FramesWithNothingExpectedDoNotWait) {
  const auto start = std::chrono::steady_clock::now();
  Step(5);
  MainThread::Post([this] { ++delivered; });  // a plain post is not waited for either
  Step();
  EXPECT_EQ(delivered, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "a frame waited with nothing expected";
}

TEST_F(MainThreadLockstep, EndsWithItsEngine) {
  RestartEngine();
  std::thread worker = Worker(300ms);
  Step();
  EXPECT_EQ(delivered, 0) << "a new engine does not wait";
  worker.join();
  Step();
  EXPECT_EQ(delivered, 1);
}
}  // namespace
