#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/ServerSettings.h"
#include "game/flow/boot/LoadHomeScreen.h"
#include "game/services/ads/AdmobConfig.h"
#include "game/services/ads/AdmobRemoteController.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/AdNetwork.h"

using namespace engine;
using kestovarstudio::Ads::Remote::AdmobAdUnits;
using KestovarStudio::Ads::AdsManager;

namespace {

// Scene loads whose progress the test scripts: an attempt reaches 0.9 `reachAfter` scaled
// seconds after it started, and is done the frame after activation is allowed.
struct ScriptedLoads {
  struct Attempt {
    std::shared_ptr<AsyncOperation> op;
    double startedAt;
  };
  std::vector<Attempt> attempts;
  double reachAfter = 1e9;

  LoadHomeScreen::SceneLoadStarter Starter() {
    return [this](const std::string& name) {
      auto op = std::make_shared<AsyncOperation>();
      op->sceneName = name;
      attempts.push_back({op, Time::Elapsed()});
      return op;
    };
  }
  void Advance() {
    for (auto& a : attempts) {
      if (a.op->isDone) continue;
      if (a.op->progress >= 0.9f && a.op->allowSceneActivation) {
        a.op->progress = 1;
        a.op->isDone = true;
      } else if (Time::Elapsed() - a.startedAt >= reachAfter - 1e-6) {
        a.op->progress = 0.9f;
      }
    }
  }
};

// Runs before the loader's routines in every frame, as the engine's own load progress does.
struct LoadDriver : Component {
  ScriptedLoads* loads = nullptr;
  void Update() override { loads->Advance(); }
};

class LoadHomeScreenTest : public testing_support::EngineTest {
 protected:
  LoadHomeScreenTest() {
    adnetwork::AdNetwork::SetLockstep(true);
    server_.server().Get(AdmobRemoteController::kAdUnitsPath, [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      ++requests_;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.Start();
    ServerSettings::Current().baseUrl = server_.Url("");
  }
  ~LoadHomeScreenTest() override { engine_.reset(); }

  // The boot scene as the game has it, with the services the loader talks to; `scripted`
  // replaces the engine's scene loads.
  void RegisterScenes(ScriptedLoads* scripted, bool withAds = true) {
    SceneManager::AddToBuild("Boot", [this, scripted, withAds] {
      if (withAds) {
        auto* ads = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->bannerAdId = ads->MediumRectanglebannerAdId = ads->rewardedAdId = "scene";
        GameObject::Create("AdmobRemoteController")->AddComponent<AdmobRemoteController>();
      }
      GameObject* root = GameObject::Create("BootLoader");
      loader_ = root->AddComponent<LoadHomeScreen>();
      loader_->loadingScreenObject = GameObject::Create("LoadingPanel", root->transform());
      loader_->errorScreenObject = GameObject::Create("ErrorPanel", root->transform());
      loader_->errorScreenObject->SetActive(false);
      if (scripted) {
        loader_->startLoad = scripted->Starter();
        root->AddComponent<LoadDriver>()->loads = scripted;
      }
    });
    SceneManager::AddToBuild("UI", [] { GameObject::Create("Menu"); });
  }

  void Serve(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    body_ = std::move(body);
    status_ = status;
  }
  int Requests() {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }
  // Steps with the ad network's reports delivered; the fetch needs wall time for its socket.
  bool PumpUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    return testing_support::StepUntil(eng(), [&] {
      adnetwork::AdNetwork::Flush();
      return done() || Time::UnscaledTime() > maxSeconds;
    }) && done();
  }
  static bool InMenu() { return SceneManager::GetActiveScene().name == "UI"; }
  bool PanelOn() const { return loader_ && loader_->loadingScreenObject->activeSelf(); }
  bool ErrorOn() const { return loader_ && loader_->errorScreenObject->activeSelf(); }

  testing_support::LoopbackServer server_;
  std::mutex mu_;
  std::string body_ = "{}";
  int status_ = 200;
  int requests_ = 0;
  Ref<LoadHomeScreen> loader_;
};

// The first boot with each answer of the ad-unit server: the network starts in every case, the
// menu loads, and only a received record marks the controller as initialised.
TEST_F(LoadHomeScreenTest, FirstBootStartsTheNetworkWithWhateverTheServerAnswers) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    std::string bannerId;  // the standard banner's id afterwards
    bool controllerInitialised;
  };
  const Case cases[] = {
      {"record with ids", R"({"BannerAllPrice":"remote-banner"})", 200, "remote-banner", true},
      {"record with empty ids", R"({"Id":"x","BannerAllPrice":""})", 200, "scene", true},
      {"server error", "{}", 500, "scene", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    log_->Clear();
    adnetwork::AdNetwork::SetLockstep(true);
    ServerSettings::Current().baseUrl = server_.Url("");
    Serve(c.body, c.status);
    RegisterScenes(nullptr);
    SceneManager::LoadScene(0);
    EXPECT_TRUE(PanelOn());
    ASSERT_TRUE(PumpUntil(InMenu));
    ASSERT_TRUE(AdsManager::Instance);
    EXPECT_TRUE(AdsManager::Instance->IsInitialize());
    EXPECT_EQ(AdsManager::Instance->bannerAdId, c.bannerId);
    EXPECT_TRUE(AdsManager::Instance->bannerView && AdsManager::Instance->mRectBanner) << "both banners loaded";
    ASSERT_TRUE(AdmobRemoteController::Instance);
    EXPECT_EQ(AdmobRemoteController::Instance->IsInitialize(), c.controllerInitialised);
    EXPECT_EQ(AdmobRemoteController::Instance->AdmobConfig()->admobAdUnits.has_value(), c.controllerInitialised);
    EXPECT_EQ(log_->Count("Initializing AdMob SDK..."), 1);
  }
}

// Back from a drive: no fetch, no network start, no banner loads; "UI" after the 1.5 s delay.
TEST_F(LoadHomeScreenTest, ReturnVisitGoesStraightToTheDelayedLoad) {
  RegisterScenes(nullptr);
  SceneManager::LoadScene(0);
  ASSERT_TRUE(PumpUntil(InMenu));
  const int requests = Requests();
  adnetwork::AdNetwork::ClearLoadRequests();

  SceneManager::LoadScene(0);
  Step();
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Boot");
  EXPECT_TRUE(PanelOn());
  const double start = Time::Elapsed();
  ASSERT_TRUE(RunUntil(InMenu, 5));
  EXPECT_NEAR(Time::Elapsed() - start, 1.5, 0.1);
  EXPECT_EQ(Requests(), requests) << "no second fetch";
  for (const auto& r : adnetwork::AdNetwork::LoadRequests())
    EXPECT_NE(r.format, adnetwork::AdFormat::Banner) << "no banner load on a return visit: " << r.adUnitId;
  EXPECT_EQ(log_->Count("Initializing AdMob SDK..."), 1);
}

// Within a frame the progress test comes first: 0.9 reached before 8 s activates; reached
// only after 8 s, the attempt is abandoned and the next one starts 1.5 s later.
TEST_F(LoadHomeScreenTest, TimeOutBoundaryInSteppedTime) {
  struct Case {
    double reachAfter;
    size_t attempts;
  };
  for (const Case& c : {Case{7.9, 1}, Case{8.1, 2}}) {
    SCOPED_TRACE(c.reachAfter);
    RestartEngine();
    ScriptedLoads loads;
    loads.reachAfter = c.reachAfter;
    RegisterScenes(&loads, false);
    SceneManager::LoadScene(0);
    Step();
    AdsManager::OnAdmobSdkInit.Invoke();
    RunFor(12);
    ASSERT_EQ(loads.attempts.size(), c.attempts);
    if (c.attempts == 1) {
      EXPECT_TRUE(loads.attempts[0].op->isDone);
      EXPECT_FALSE(PanelOn());
      EXPECT_FALSE(loader_->isLoading);
    } else {
      EXPECT_NEAR(loads.attempts[1].startedAt - loads.attempts[0].startedAt, 8 + 1.5, 0.05);
      EXPECT_FALSE(loads.attempts[0].op->allowSceneActivation) << "the abandoned attempt never activates";
      EXPECT_TRUE(PanelOn());
    }
  }
}

// Three time-outs: attempts at 1.5, 11 and 20.5 s after SDK-ready, then the error panel with a
// retry at about 30 s, and no fourth attempt of its own. The retry loads the menu.
TEST_F(LoadHomeScreenTest, ThreeTimeOutsShowTheErrorPanelAndRetryLoads) {
  ScriptedLoads loads;
  RegisterScenes(&loads, false);
  SceneManager::LoadScene(0);
  Step();
  const double ready = Time::Elapsed();
  AdsManager::OnAdmobSdkInit.Invoke();
  ASSERT_TRUE(RunUntil([&] { return ErrorOn(); }, 40));
  EXPECT_NEAR(Time::Elapsed() - ready, 30, 0.1);
  ASSERT_EQ(loads.attempts.size(), 3u);
  const double expected[] = {1.5, 11, 20.5};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(loads.attempts[i].startedAt - ready, expected[i], 0.1) << i;
  EXPECT_FALSE(PanelOn());
  EXPECT_FALSE(loader_->isLoading);
  RunFor(30);
  EXPECT_EQ(loads.attempts.size(), 3u) << "no attempt without the player";

  loads.reachAfter = 0.5;
  loader_->Retry();
  EXPECT_FALSE(ErrorOn());
  EXPECT_TRUE(PanelOn());
  ASSERT_TRUE(RunUntil([&] { return loads.attempts.size() == 4 && loads.attempts[3].op->isDone; }, 5));
  EXPECT_FALSE(PanelOn());
}

// A network that never reports ready: the menu loads anyway after the wait; a late report
// brings only the banners, not a second load.
TEST_F(LoadHomeScreenTest, NetworkNeverReadyStillLoadsTheMenuOnce) {
  ScriptedLoads loads;
  loads.reachAfter = 0.2;
  RegisterScenes(&loads, false);
  SceneManager::LoadScene(0);
  RunFor(loader_->sdkReadyTimeout + 1);
  EXPECT_TRUE(loads.attempts.empty());
  ASSERT_TRUE(RunUntil([&] { return !loads.attempts.empty() && loads.attempts[0].op->isDone; }, 3));
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "did not report ready"));
  AdsManager::OnAdmobSdkInit.Invoke();
  RunFor(5);
  EXPECT_EQ(loads.attempts.size(), 1u);
}

// A load that another one replaced (a script or the player leaving) ends the loader's work
// without counting it as a failure.
TEST_F(LoadHomeScreenTest, SupersededAttemptEndsQuietly) {
  ScriptedLoads loads;
  RegisterScenes(&loads, false);
  SceneManager::LoadScene(0);
  Step();
  AdsManager::OnAdmobSdkInit.Invoke();
  ASSERT_TRUE(RunUntil([&] { return !loads.attempts.empty(); }, 3));
  loads.attempts[0].op->cancelled = loads.attempts[0].op->isDone = true;
  RunFor(30);
  EXPECT_EQ(loads.attempts.size(), 1u);
  EXPECT_FALSE(ErrorOn());
  EXPECT_FALSE(loader_->isLoading);
}

}  // namespace
