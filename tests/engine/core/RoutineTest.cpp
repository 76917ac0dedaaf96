/*
 * Runs coroutines on a component and steps the engine frame by frame to check when they resume,
 * stop and are freed. StartRoutine runs a body up to its first wait before it returns; after that
 * the frame loop resumes it, so tests call Step or RunFor between an action and its check. A frame
 * is 0.02 s, which turns waits in seconds into frame counts. The routines are lambdas without
 * captures that take what they need as parameters, because parameters are copied into the
 * coroutine frame while captures would stay in the temporary lambda.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
struct Host : Component {};

class Routines : public EngineTest {
 protected:
  Host* host = nullptr;
  Routines() { host = GameObject::Create("Host")->AddComponent<Host>(); }
};

// A pending operation that a test completes by hand and that records cancellation.
struct ManualOp : PendingOperation {
  bool done = false;
  bool cancelled = false;
  bool IsDone() const override { return done; }
  // Records the call and leaves done alone, so a test can set done afterwards and see that a
  // cancelled wait still does not resume.
  void Cancel() override { cancelled = true; }
};

// Never waits, so a parent awaiting it goes on in the same frame. The string is taken by value to
// give the coroutine frame its own copy.
Routine Mark(std::vector<std::string>* log, std::string what) {
  log->push_back(what);
  co_return;
}
}  // namespace

// Each wait kind, with the frame at which it must have resumed.
struct WaitCase {
  const char* name;
  std::function<Routine(bool*)> make;
  int framesBefore;  // still waiting after this many frames of 0.02 s
  int framesAfter;   // resumed after this many
};

class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumesWhenItsConditionHolds) {
  bool resumed = false;
  host->StartRoutine(GetParam().make(&resumed));
  EXPECT_FALSE(resumed) << "no wait resumes inside StartRoutine";
  Step(GetParam().framesBefore);
  EXPECT_FALSE(resumed) << "too early";
  Step(GetParam().framesAfter - GetParam().framesBefore);
  EXPECT_TRUE(resumed);
}

// At 0.02 s a frame, 0.5 s is 25 frames and 0.1 s is 5. Each row also checks that the wait still
// holds one frame earlier.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RoutineWaits,
    ::testing::Values(
        WaitCase{"NextFrame", [](bool* r) -> Routine { co_await NextFrame{}; *r = true; }, 0, 1},
        WaitCase{"EndOfFrame", [](bool* r) -> Routine { co_await WaitForEndOfFrame{}; *r = true; }, 0, 1},
        WaitCase{"Seconds", [](bool* r) -> Routine { co_await WaitForSeconds{0.5f}; *r = true; }, 24, 25},
        WaitCase{"Realtime", [](bool* r) -> Routine { co_await WaitForSecondsRealtime{0.1f}; *r = true; }, 4, 5},
        WaitCase{"Until",
                 [](bool* r) -> Routine {
                   // The count reaches 3 in the third stepped frame, so two frames must not be
                   // enough.
                   co_await WaitUntil{[] { return Time::FrameCount() >= 3; }};
                   *r = true;
                 },
                 2, 3},
        WaitCase{"While",
                 [](bool* r) -> Routine {
                   co_await WaitWhile{[] { return Time::FrameCount() < 4; }};
                   *r = true;
                 },
                 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, PauseHaltsScaledWaitsButNotUnscaledOnes) {
  bool scaled = false, unscaled = false;
  host->StartRoutine([](bool* r) -> Routine { co_await WaitForSeconds{0.1f}; *r = true; }(&scaled));
  host->StartRoutine([](bool* r) -> Routine { co_await WaitForSecondsRealtime{0.1f}; *r = true; }(&unscaled));
  // Scale 0 stops scaled time while frames go on, so the second of stepping below uses up none of
  // the scaled wait.
  Time::SetTimeScale(0);
  RunFor(1.0);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(unscaled);
  Time::SetTimeScale(1);
  RunFor(0.12);
  EXPECT_TRUE(scaled);
}

TEST_F(Routines, PauseStopsPhysicsSteps) {
  struct Counter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* c = GameObject::Create("Fixed")->AddComponent<Counter>();
  RunFor(0.2);
  EXPECT_EQ(c->steps, 10);
  Time::SetTimeScale(0);
  RunFor(0.2);
  EXPECT_EQ(c->steps, 10);
}

TEST_F(Routines, NestedRoutineRunsAtOnceAndParentResumesWhenItEnds) {
  std::vector<std::string> log;
  host->StartRoutine([](std::vector<std::string>* l) -> Routine {
    l->push_back("parent-start");
    // Awaiting a routine runs it at once up to its own first wait, so child-start is logged before
    // any Step.
    co_await [](std::vector<std::string>* l2) -> Routine {
      l2->push_back("child-start");
      co_await NextFrame{};
      l2->push_back("child-end");
    }(l);
    l->push_back("parent-end");
    co_await Mark(l, "tail");
  }(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start"}));
  Step();
  // One frame carries all the rest: the child resumes and ends, the parent goes on in that same
  // frame, and Mark ends without waiting.
  EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end", "tail"}));
}

TEST_F(Routines, StoppingAParentStopsItsNestedRoutineAndCancelsItsOperation) {
  auto op = std::make_shared<ManualOp>();
  bool childResumed = false;
  auto h = host->StartRoutine([](std::shared_ptr<ManualOp> o, bool* r) -> Routine {
    co_await [](std::shared_ptr<ManualOp> o2, bool* r2) -> Routine {
      co_await o2;
      *r2 = true;
    }(o, r);
  }(op, &childResumed));
  Step();
  // Stopping by the parent's handle has to reach down, because the child is the one waiting on the
  // operation.
  host->StopRoutine(h);
  EXPECT_TRUE(op->cancelled);
  op->done = true;
  Step(3);
  EXPECT_FALSE(childResumed);
}

TEST_F(Routines, OwnerDestroyedOrDeactivatedStopsSilently) {
  for (bool destroy : {true, false}) {
    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    auto op = std::make_shared<ManualOp>();
    bool resumed = false;
    other->StartRoutine([](std::shared_ptr<ManualOp> o, bool* r) -> Routine {
      co_await o;
      *r = true;
    }(op, &resumed));
    if (destroy) Destroy(other->gameObject());
    else other->gameObject()->SetActive(false);
    // Set before the next Step, so a routine that was still waiting would resume there.
    op->done = true;
    Step(2);
    // A destroyed owner must not be touched again. A deactivated one is switched back on to show
    // that its routine does not come back with it.
    if (!destroy) {
      other->gameObject()->SetActive(true);
      Step(2);
    }
    EXPECT_FALSE(resumed) << (destroy ? "destroyed" : "deactivated");
    EXPECT_TRUE(op->cancelled) << (destroy ? "destroyed" : "deactivated");
  }
}

TEST_F(Routines, DisablingTheComponentDoesNotStopItsRoutines) {
  bool resumed = false;
  host->StartRoutine([](bool* r) -> Routine { co_await NextFrame{}; *r = true; }(&resumed));
  // Unlike deactivating the object, this leaves the routine running.
  host->SetEnabled(false);
  Step();
  EXPECT_TRUE(resumed);
}

TEST_F(Routines, StartOnInactiveObjectIsRefused) {
  host->gameObject()->SetActive(false);
  auto h = host->StartRoutine([]() -> Routine { co_return; }());
  EXPECT_FALSE(h);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "inactive"));
}

TEST_F(Routines, RoutineMayStopItselfMidRun) {
  int ticks = 0;
  RoutineHandle h;
  h = host->StartRoutine([](int* t, Host* self, RoutineHandle* me) -> Routine {
    while (true) {
      ++*t;
      // Reached on the third tick, in the second frame. The handle comes through a pointer because
      // it is assigned after StartRoutine returns, when the first tick has already happened. The
      // body goes on to its next wait and is not resumed from it.
      if (*t == 3) self->StopRoutine(*me);
      co_await NextFrame{};
    }
  }(&ticks, host, &h));
  Step(10);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Routines, InvokeAndInvokeRepeatingRunInScaledTimeAndCancel) {
  int once = 0, repeats = 0;
  host->Invoke([&] { ++once; }, 0.1f);
  host->InvokeRepeating([&] { ++repeats; }, 0.0f, 0.1f);
  // The extra hundredth of a second puts the repeat due at 0.3 inside the run.
  RunFor(0.31);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeats, 4);  // at 0, 0.1, 0.2, 0.3
  EXPECT_TRUE(host->IsInvoking());
  host->CancelInvoke();
  RunFor(0.5);
  EXPECT_EQ(repeats, 4);
  EXPECT_FALSE(host->IsInvoking());
}

TEST_F(Routines, ExceptionEndsTheRoutineWithAnErrorLog) {
  host->StartRoutine([]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }());
  Step(2);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "boom"));
}

// However a routine ends, its frame (and what the frame holds) is freed within a frame or two,
// while a routine still waiting keeps its own.
TEST_F(Routines, EveryWayOfEndingFreesTheFrame) {
  struct Case {
    const char* name;
    std::function<void(Host*, std::shared_ptr<int>)> start;  // starts a routine holding the value
    std::function<void(Host*)> end;                         // what ends it, if anything
  };
  // Holds the value as its parameter and does not end by itself, since the value is 0 in these
  // cases.
  auto waitsForever = [](std::shared_ptr<int> held) -> Routine {
    while (*held >= 0) co_await NextFrame{};
  };
  const Case cases[] = {
      {"ends without waiting", [](Host* h, std::shared_ptr<int> v) { h->StartRoutine([](std::shared_ptr<int>) -> Routine { co_return; }(v)); }, nullptr},
      {"ends after a wait",
       [](Host* h, std::shared_ptr<int> v) {
         h->StartRoutine([](std::shared_ptr<int>) -> Routine { co_await NextFrame{}; }(v));
       },
       nullptr},
      {"ends after a nested routine",
       [](Host* h, std::shared_ptr<int> v) {
         h->StartRoutine([](std::shared_ptr<int> held) -> Routine {
           co_await [](std::shared_ptr<int>) -> Routine { co_await NextFrame{}; }(held);
         }(v));
       },
       nullptr},
      {"throws",
       [](Host* h, std::shared_ptr<int> v) {
         h->StartRoutine([](std::shared_ptr<int>) -> Routine {
           co_await NextFrame{};
           throw std::runtime_error("thrown on purpose");
         }(v));
       },
       nullptr},
      {"stopped by its owner", [&](Host* h, std::shared_ptr<int> v) { h->StartRoutine(waitsForever(v)); },
       [](Host* h) { h->StopAllRoutines(); }},
      {"owner deactivated", [&](Host* h, std::shared_ptr<int> v) { h->StartRoutine(waitsForever(v)); },
       [](Host* h) { h->gameObject()->SetActive(false); }},
      {"owner destroyed", [&](Host* h, std::shared_ptr<int> v) { h->StartRoutine(waitsForever(v)); },
       [](Host* h) { Destroy(h->gameObject()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = GameObject::Create(c.name)->AddComponent<Host>();
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    // Moves the test's last reference into the call. Once it returns, only the routine's own
    // frames can keep the value alive, and the weak pointer tells when it is gone.
    c.start(owner, std::move(held));
    Step(2);
    if (c.end) {
      // Without this check, a frame freed too early would pass for one freed by the ending.
      EXPECT_FALSE(watch.expired()) << "a waiting routine keeps its frame";
      c.end(owner);
      Step(2);
    }
    EXPECT_TRUE(watch.expired());
  }
}
