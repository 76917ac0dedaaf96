/*
 * Checks on which thread and in which frame ad callbacks run, and that initialisation reports
 * completion. Reports arrive off the main thread; work that must touch the engine is handed to
 * MainThreadDispatcher, which runs it on the main thread at the start of a later frame. The
 * dispatch tests therefore step one frame to hand work over and a second one to see it run.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "AdsFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "sdk/ads/FullScreenAds.h"
#include "sdk/ads/MainThreadDispatcher.h"

using namespace adnetwork;
using engine::GameObject;

namespace {

// Hands two callbacks to the dispatcher from inside its first Update. Each notes how many
// Updates had run when it ran.
class Poster : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  int updates = 0;
  void Update() override {
    // The first Update finds 0 and leaves 1. The callbacks read updates when they run, so "a after
    // 1" proves they ran before the second Update, which would have made it 2.
    if (updates++ > 0) return;
    MainThreadDispatcher::ExecuteInUpdate([this] { log->push_back(engine::Str("a after ", updates)); });
    MainThreadDispatcher::ExecuteInUpdate([this] { log->push_back(engine::Str("b after ", updates)); });
  }
};

class AdDispatch : public ads_test::AdsTest {};

}  // namespace

TEST_F(AdDispatch, TheDispatcherRunsInALaterFrameInTheOrderHandedOver) {
  std::vector<std::string> log;
  auto* poster = GameObject::Create("Poster")->AddComponent<Poster>();
  poster->log = &log;
  Step();
  EXPECT_TRUE(log.empty()) << "ran inside the frame that handed it over";
  Step();
  // At the start of the next frame, before its Update.
  EXPECT_EQ(log, (std::vector<std::string>{"a after 1", "b after 1"}));
}

TEST_F(AdDispatch, WorkDispatchedFromAReportRunsOnTheMainThreadInTheNextFrame) {
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0}})");
  AdNetwork::SetLockstep(true);  // the report runs before the frame goes on
  std::vector<std::string> log;
  // Atomic because the load callback sets it on the report thread. The log needs no lock, since
  // the dispatched work that writes to it is expected on the main thread.
  std::atomic<bool> reported{false};
  InterstitialAd::Load("i", AdRequest{}, [&](std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>) {
    reported = true;
    MainThreadDispatcher::ExecuteInUpdate([&] { log.push_back(engine::MainThread::IsMainThread() ? "main" : "other"); });
  });
  Step();
  EXPECT_TRUE(reported);
  EXPECT_TRUE(log.empty());
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"main"}));
}

TEST_F(AdDispatch, InitialisationAlwaysCompletes) {
  struct Case {
    const char* name;
    const char* profile;
    // Must outlast the case's delay: 1.1 covers a delay of 1 second. The last case waits 30.1 of
    // 100000 seconds, so there only the time-out can complete it.
    double waitSeconds;
    std::vector<std::string> adapters;  // "name state description"
  };
  const Case cases[] = {
      {"default", "{}", 0.2, {"StandInAdapter Ready Ready."}},
      {"adapters not ready",
       R"({"initialization": {"delaySeconds": 1, "adapters": [{"name": "A", "state": "NotReady"}, {"name": "B"}]}})",
       1.1, {"A NotReady Not ready.", "B Ready Ready."}},
      {"beyond the time-out", R"({"initialization": {"delaySeconds": 100000}})", 30.1,
       {"StandInAdapter NotReady Timeout."}},
  };
  for (const Case& c : cases) {
    // Each case needs a network that is not yet initialised. The restart also drops the installed
    // profile, so it has to come before UseProfile.
    RestartEngine();
    UseProfile(c.profile);
    std::mutex mu;
    std::vector<std::string> got;
    bool done = false;
    bool offMain = false;
    AdNetwork::Initialize([&](const InitializationStatus& status) {
      std::lock_guard<std::mutex> lock(mu);
      for (auto& [name, st] : status.adapterStatusMap)
        got.push_back(engine::Str(name, " ", ToString(st.state), " ", st.description));
      done = true;
      offMain = !engine::MainThread::IsMainThread();
    });
    EXPECT_FALSE(AdNetwork::IsInitialized()) << c.name;
    PumpFor(c.waitSeconds);
    // Locked only after pumping, because the callback needs mu to record its result.
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_TRUE(done) << c.name;
    EXPECT_TRUE(offMain) << c.name;
    EXPECT_EQ(got, c.adapters) << c.name;
    EXPECT_TRUE(AdNetwork::IsInitialized()) << c.name;
  }
}
