#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/net/Reachability.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiBuild.h"
#include "game/core/net/NetworkApi.h"
#include "game/core/ui/Popup.h"
#include "game/flow/connectivity/InternetManager.h"
#include "game/flow/connectivity/InternetUi.h"

using namespace engine;
using testing_support::StepUntil;
using Net = engine::NetworkReachability;

namespace {

constexpr const char* kTryAgain = "InternetUi/Popup/TryAgain";

// A small stand-in for the game's template: the same three fields, a full-screen panel that
// takes every press, and the button on it.
GameObject* BuildTestPopup() {
  GameObject* root = ui::MakeCanvas(InternetUi::kTemplateName, {.sortingOrder = 500});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* popup = root->AddComponent<InternetUi>();
  GameObject* panel = ui::MakeImage("Popup", root, {.stretch = true})->gameObject();
  popup->tryAgain = ui::MakeButton("TryAgain", panel, {.size = {400, 100}}, {.caption = "Try Again"});
  panel->SetActive(false);
  popup->internetUi = panel;
  popup->graphicRaycaster = raycaster;
  return root;
}

class InternetManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    server_.server().Get("/probe", [this](const httplib::Request&, httplib::Response& res) {
      server_.Count();
      if (stallNext_.exchange(false)) server_.Stall();
      res.status = up_ ? 200 : 503;
      res.set_content("ok", "text/plain");
    });
    server_.Start();
    Prepare();
  }
  // What each engine needs: the probe address, the reachability source, the popup template and
  // the two scenes.
  void Prepare() {
    NetworkApi::url = server_.Url("/probe");
    Reachability::SetSource([this] { return state_; });
    Resources::Register(InternetUi::kTemplateName, BuildTestPopup);
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Boot", [] { GameObject::Create("InternetManager")->AddComponent<InternetManager>(); });
    SceneManager::AddToBuild("Other", [] {});
  }
  void TearDown() override {
    engine_.reset();
    server_.Stop();
    NetworkApi::url.clear();
  }

  // Loads the boot scene, runs the watcher's Start and waits for its first probe.
  void Boot() {
    SceneManager::LoadScene("Boot");
    Step();
    Settle();
  }
  InternetManager* Manager() { return InternetManager::Instance.get(); }
  // Steps until the running probe (if any) has answered.
  void Settle() {
    ASSERT_TRUE(Manager());
    EXPECT_TRUE(StepUntil(eng(), [this] { return !Manager()->IsProbing(); }));
  }
  void Wait(double seconds) {
    RunFor(seconds);
    Settle();
  }
  // Up means: the flag, a live popup, its panel and its input all agree.
  bool Shown() {
    InternetUi* popup = Popup<InternetUi>::instance.get();
    bool up = popup && popup->internetUi->activeSelf() && popup->graphicRaycaster->enabled();
    EXPECT_EQ(Manager()->isShowing, up);
    return up;
  }
  bool Hidden() {
    InternetUi* popup = Popup<InternetUi>::instance.get();
    bool down = !popup || (!popup->internetUi->activeSelf() && !popup->graphicRaycaster->enabled());
    EXPECT_EQ(Manager()->isShowing, !down);
    return down;
  }

  testing_support::LoopbackServer server_;
  // Probes that reached the server since `base_`.
  int probes() const { return server_.hits() - base_; }

  int base_ = 0;
  Net state_ = Net::ReachableViaLocalAreaNetwork;
  std::atomic<bool> up_{true};
  std::atomic<bool> stallNext_{false};
};

// What happens to the network, then what the player sees and how many probes reached the server.
struct Move {
  // Poll: one 4 s poll passes. Interval: a whole probe interval and a poll pass, so the
  // interval's probe is due and ran.
  enum Kind { Poll, Interval, PressTryAgain } kind;
  Net state;
  bool serverUp;
  bool shown;
  int probes;
};

struct Scenario {
  const char* name;
  Net startState;
  bool startServerUp;
  bool shownAtStart;
  int probesAtStart;
  std::vector<Move> moves;
};

TEST_F(InternetManagerTest, ConnectivityTransitions) {
  constexpr Net kNone = Net::NotReachable;
  constexpr Net kLocal = Net::ReachableViaLocalAreaNetwork;
  constexpr Net kCarrier = Net::ReachableViaCarrierDataNetwork;
  const Scenario scenarios[] = {
      // No network at all: the start probe answers at once without a request, and an
      // unchanged state is never probed.
      {"starts offline", kNone, true, true, 0, {{Move::Poll, kNone, true, true, 0}, {Move::Interval, kNone, true, true, 0}}},
      {"starts online", kLocal, true, false, 1, {{Move::Poll, kLocal, true, false, 1}}},
      // Dropping the network shows the popup at the next poll without a probe; it comes back
      // with the next poll's probe.
      {"online, offline, back",
       kLocal,
       true,
       false,
       1,
       {{Move::Poll, kNone, true, true, 1}, {Move::Poll, kNone, true, true, 1}, {Move::Poll, kLocal, true, false, 2}}},
      {"local to carrier probes at once", kLocal, true, false, 1, {{Move::Poll, kCarrier, true, false, 2}}},
      {"carrier to local with the server gone", kCarrier, true, false, 1, {{Move::Poll, kLocal, false, true, 2}}},
      // A server that stops answering while the state stays reachable is noticed by the 30 s
      // probe, and its return by a later one.
      {"server stops answering",
       kLocal,
       true,
       false,
       1,
       {{Move::Poll, kLocal, false, false, 1}, {Move::Interval, kLocal, false, true, 2}, {Move::Interval, kLocal, true, false, 3}}},
      {"try again",
       kLocal,
       false,
       true,
       1,
       {{Move::PressTryAgain, kLocal, false, true, 2}, {Move::PressTryAgain, kLocal, true, false, 3}}},
      {"try again without a network", kNone, true, true, 0, {{Move::PressTryAgain, kNone, true, true, 0}}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    RestartEngine();
    Prepare();
    base_ = server_.hits();
    state_ = s.startState;
    up_ = s.startServerUp;
    Boot();
    EXPECT_EQ(Shown(), s.shownAtStart);
    EXPECT_EQ(probes(), s.probesAtStart);
    for (size_t i = 0; i < s.moves.size(); ++i) {
      const Move& m = s.moves[i];
      SCOPED_TRACE("move " + std::to_string(i));
      state_ = m.state;
      up_ = m.serverUp;
      switch (m.kind) {
        case Move::Poll: Wait(InternetManager::kPollSeconds); break;
        case Move::Interval: Wait(Manager()->pingInterval + InternetManager::kPollSeconds); break;
        case Move::PressTryAgain:
          EXPECT_TRUE(EventSystem::Press(kTryAgain));
          Settle();
          break;
      }
      EXPECT_EQ(Shown(), m.shown);
      EXPECT_EQ(Hidden(), !m.shown);
      EXPECT_EQ(probes(), m.probes);
    }
    EXPECT_LE(FindObjectsOfType<InternetUi>().size(), 1u);
  }
}

TEST_F(InternetManagerTest, PopupFollowsTheConnectionIntoANewScene) {
  state_ = Net::NotReachable;
  Boot();
  ASSERT_TRUE(Shown());
  Ref<InternetUi> first = Popup<InternetUi>::instance;
  const long long firstId = first->GetInstanceID();

  SceneManager::LoadScene("Other");
  Step();
  EXPECT_FALSE(first);  // died with the boot scene
  ASSERT_TRUE(Manager());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Other");
  ASSERT_TRUE(Shown()) << "the new scene is covered too";
  EXPECT_NE(Popup<InternetUi>::instance->GetInstanceID(), firstId);
  EXPECT_EQ(FindObjectsOfType<InternetUi>().size(), 1u);

  state_ = Net::ReachableViaLocalAreaNetwork;
  Wait(InternetManager::kPollSeconds);
  EXPECT_TRUE(Hidden());

  // Online, a scene change brings no popup.
  SceneManager::LoadScene("Boot");
  Step();
  EXPECT_TRUE(FindObjectsOfType<InternetUi>().empty());
}

TEST_F(InternetManagerTest, ABootSceneRevisitKeepsTheRunningWatcher) {
  Boot();
  Ref<InternetManager> first = Manager();
  first->pingInterval = 12;
  SceneManager::LoadScene("Other");
  Step();
  SceneManager::LoadScene("Boot");
  Step(2);
  EXPECT_EQ(Manager(), first.get());
  EXPECT_EQ(Manager()->pingInterval, 12);
  EXPECT_EQ(FindObjectsOfType<InternetManager>().size(), 1u);
  EXPECT_EQ(probes(), 1) << "the copy never started";
}

// Answers that are no longer current never decide the popup.
TEST_F(InternetManagerTest, AnOlderProbeNeverLandsLast) {
  Boot();
  ASSERT_TRUE(Hidden());

  // A probe still on its way when the network drops: the popup stays up.
  stallNext_ = true;
  state_ = Net::ReachableViaCarrierDataNetwork;
  RunFor(InternetManager::kPollSeconds);
  ASSERT_TRUE(StepUntil(eng(), [this] { return probes() == 2; }));
  ASSERT_TRUE(Manager()->IsProbing());
  state_ = Net::NotReachable;
  RunFor(InternetManager::kPollSeconds);
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(Manager()->IsProbing());
  server_.ReleaseStalls();
  RunFor(0.5);
  StepUntil(eng(), [] { return false; }, 0.3);
  EXPECT_TRUE(Shown());
}

TEST_F(InternetManagerTest, AnEarlierTryAgainIsReplacedByTheLaterOne) {
  up_ = false;
  Boot();
  ASSERT_TRUE(Shown());
  // The first press's probe waits at the server and would answer online; the second press's
  // answers offline.
  stallNext_ = true;
  ASSERT_TRUE(EventSystem::Press(kTryAgain));
  ASSERT_TRUE(StepUntil(eng(), [this] { return probes() == 2; }));
  ASSERT_TRUE(EventSystem::Press(kTryAgain));
  ASSERT_TRUE(StepUntil(eng(), [this] { return probes() == 3; }));
  Settle();
  EXPECT_TRUE(Shown());
  up_ = true;
  server_.ReleaseStalls();
  StepUntil(eng(), [] { return false; }, 0.3);
  EXPECT_TRUE(Shown());
}

TEST_F(InternetManagerTest, NoTemplateLeavesTheFlagClearAndTriesAgain) {
  // Registering a name again replaces its builder; a builder without the component gives no
  // popup.
  Resources::Register(InternetUi::kTemplateName, [] { return GameObject::Create("InternetUi"); });
  state_ = Net::NotReachable;
  Boot();
  EXPECT_FALSE(Manager()->isShowing);
  EXPECT_TRUE(log_->Contains("No popup template \"InternetUi\""));
  Resources::Register(InternetUi::kTemplateName, BuildTestPopup);
  Manager()->CheckNetworkWithPing();
  EXPECT_TRUE(Shown());
}

TEST_F(InternetManagerTest, WithoutAProbeAddressNothingIsWatched) {
  NetworkApi::url.clear();
  state_ = Net::NotReachable;
  Boot();
  RunFor(2 * InternetManager::kPollSeconds);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "No probe address is set"));
  EXPECT_FALSE(Manager()->isShowing);
  EXPECT_TRUE(FindObjectsOfType<InternetUi>().empty());

  // The probe address of the engine's server settings is enough.
  RestartEngine();
  Prepare();
  NetworkApi::url.clear();
  state_ = Net::ReachableViaLocalAreaNetwork;
  ServerSettings::Current().probeUrl = server_.Url("/probe");
  base_ = server_.hits();
  Boot();
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(probes(), 1);
}

}  // namespace
