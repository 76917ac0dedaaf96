#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/StaticReset.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// A class's static state as the game keeps it, with its registrar beside it.
struct Counters {
  static int honks;
};
int Counters::honks = 0;
StaticReset countersReset("StaticResetTest.Counters", [] { Counters::honks = 0; });

// The registry lives for the whole test program: a reset registered below acts only while the
// test that registered it is the one recording.
std::string g_recording;
std::vector<std::string> g_runs;
std::function<void()> Records(std::string test, std::string what) {
  return [test, what] {
    if (g_recording == test) g_runs.push_back(what);
  };
}
}  // namespace

TEST_F(EngineTest, NewEngineRunsTheRegisteredResets) {
  Counters::honks = 3;
  RestartEngine();
  EXPECT_EQ(Counters::honks, 0);
}

TEST_F(EngineTest, SameOwnerAgainReplacesItsResetAndKeepsItsPlace) {
  g_recording = "replace";
  RegisterStaticReset("StaticResetTest.First", Records("replace", "first v1"));
  RegisterStaticReset("StaticResetTest.Second", Records("replace", "second"));
  RegisterStaticReset("StaticResetTest.First", Records("replace", "first v2"));
  g_runs.clear();
  RestartEngine();
  g_recording.clear();
  EXPECT_EQ(g_runs, (std::vector<std::string>{"first v2", "second"}));
}

TEST_F(EngineTest, ResetThatThrowsIsLoggedAndTheOthersStillRun) {
  g_recording = "throws";
  RegisterStaticReset("StaticResetTest.Throws", [] {
    if (g_recording == "throws") throw std::runtime_error("disk on fire");
  });
  RegisterStaticReset("StaticResetTest.After", Records("throws", "after"));
  g_runs.clear();
  RestartEngine();
  g_recording.clear();
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "StaticResetTest.Throws failed: disk on fire")) << log_->Dump();
  EXPECT_EQ(g_runs, (std::vector<std::string>{"after"}));
}
