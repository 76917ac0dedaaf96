/*
 * Checks the ad switches from fetch to use. A config object starts with built-in values and
 * fetches a JSON document once; a good document replaces all twelve fields and raises
 * OnValueFetched, while a bad one logs a warning and resets only the display switches. Tests serve
 * a document, make a config, step the engine until the event or the log line appears, and compare
 * the fields as one positional list. The remaining tests cover the session rule, the single
 * instance and the shipped document.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "game/core/economy/PlayerStats.h"
#include "game/services/ads/AdsConfig.h"

using namespace engine;
using testing_support::StepUntil;

namespace {

// Serves one switches document at /switches with the status and body the test sets.
class AdsConfigTest : public testing_support::EngineTest {
 protected:
  AdsConfigTest() {
    server_.server().Get("/switches", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      res.status = status_;
      res.set_content(body_, "application/json");
      // Counted on the server's thread and read by the test outside the lock, hence the atomic.
      ++hits_;
    });
    server_.Start();
  }
  // Ends the engine while the server and the other members a running fetch depends on still exist.
  ~AdsConfigTest() override { engine_.reset(); }

  void Serve(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    body_ = std::move(body);
    status_ = status;
  }

  // A config object as the boot scene makes it; it fetches when it starts.
  AdsConfig* MakeConfig(const std::string& address) {
    auto* c = GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
    // The component has not started when AddComponent returns, so an address assigned here is the
    // one its first fetch uses.
    c->adsEndPoint = address;
    return c;
  }

  testing_support::LoopbackServer server_;
  std::mutex mu_;
  std::string body_ = "{}";
  int status_ = 200;
  std::atomic<int> hits_{0};
};

// The expected values below are written by position in this order. All members are int, so a
// changed order still compiles and silently compares the wrong fields.
struct Fields {
  int banner, launch, appOpen, sessionLimit, mrec, mrecLoading, wait, first, firstSec, second, secondSec, log;
};

// Has to list the config's fields in exactly the order of Fields.
Fields Read(const AdsConfig& c) {
  return {c.NetBannerState,          c.NetShowInterstitialAdOnLaunch, c.NetAppopenState,
          c.NetAppOpenAdSessionLimit, c.NetMRECState,                  c.NetM_Rect_Loading_State,
          c.Net_AdWaitTime,           c.NET_EnableIntersFirstSession,  c.NET_FirstSessionAdInSec,
          c.NET_EnableIntersSecondSession, c.NET_SecondSessionAdInSec, c.NET_EnableLog};
}

// Compares member by member, so a failure names the field that differs.
void ExpectFields(const AdsConfig& c, const Fields& want) {
  Fields got = Read(c);
  EXPECT_EQ(got.banner, want.banner);
  EXPECT_EQ(got.launch, want.launch);
  EXPECT_EQ(got.appOpen, want.appOpen);
  EXPECT_EQ(got.sessionLimit, want.sessionLimit);
  EXPECT_EQ(got.mrec, want.mrec);
  EXPECT_EQ(got.mrecLoading, want.mrecLoading);
  EXPECT_EQ(got.wait, want.wait);
  EXPECT_EQ(got.first, want.first);
  EXPECT_EQ(got.firstSec, want.firstSec);
  EXPECT_EQ(got.second, want.second);
  EXPECT_EQ(got.secondSec, want.secondSec);
  EXPECT_EQ(got.log, want.log);
}

// Banner, app-open and both mrec switches are on, the session limit is 1 and the wait is 5; the
// launch interstitial, the in-drive slots and the log are off.
constexpr Fields kBuiltIn{1, 0, 1, 1, 1, 1, 5, 0, 0, 0, 0, 0};

TEST_F(AdsConfigTest, BuiltInValuesHoldUntilTheAnswerComes) {
  server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
    // Holds the answer back until ReleaseStalls, so the steps in between run with the fetch still
    // open.
    server_.Stall();
    res.set_content("{}", "application/json");
  });
  AdsConfig* c = MakeConfig(server_.Url("/slow"));
  Step(5);
  ExpectFields(*c, kBuiltIn);
  EXPECT_TRUE(c->CanShowBanner());
  EXPECT_FALSE(c->CanShowAdInFirst());
  server_.ReleaseStalls();
  // The answer is an empty object, which turns the banner switch from 1 to 0. That change is the
  // sign that it has arrived.
  ASSERT_TRUE(StepUntil(eng(), [&] { return c->NetBannerState == 0; }));
}

TEST_F(AdsConfigTest, FetchedDocumentReplacesEveryField) {
  struct Case {
    const char* name;
    std::string body;
    Fields want;
  };
  // Expected values follow Fields, not the order of the JSON keys: M_Rect_State 2 is the fifth
  // number and AdWaitTime 9 the seventh. A decimal such as 1.0 is accepted because it is whole,
  // and the negative wait is stored as it is.
  const Case cases[] = {
      {"every key",
       R"({"BannerState":0,"M_Rect_State":2,"M_Rect_Loading_State":0,"AppOpenState":1,"appOpenAdSessionLimit":4,
           "AdWaitTime":9,"EnableIntersFirstSession":1,"FirstSessionAdInSec":120,"EnableIntersSecondSession":1,
           "SecondSessionAdInSec":300,"ShowInterstitialAdOnLaunch":1,"EnableLog":1,"Unknown":"x"})",
       {0, 1, 1, 4, 2, 0, 9, 1, 120, 1, 300, 1}},
      {"an empty object turns everything off", "{}", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a missing BannerState reads as 0", R"({"M_Rect_State":1,"AppOpenState":1,"appOpenAdSessionLimit":1})",
       {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"keys are exact: another letter case is ignored", R"({"bannerstate":1,"BannerState":0,"ADWAITTIME":7})",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"whole numbers written as decimals", R"({"BannerState":1.0,"AdWaitTime":-3})",
       {1, 0, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    Serve(c.body);
    int raised = 0;
    // Subscribed before the config exists so that the event cannot be missed. The subscription
    // ends with each pass of the loop, as does the counter it refers to.
    auto sub = AdsConfig::OnValueFetched.Subscribe([&] { ++raised; });
    AdsConfig* config = MakeConfig(server_.Url("/switches"));
    ASSERT_TRUE(StepUntil(eng(), [&] { return raised > 0; }));
    EXPECT_EQ(raised, 1);
    ExpectFields(*config, c.want);
    Destroy(config->gameObject());
    Step();
  }
}

TEST_F(AdsConfigTest, FailedFetchPutsTheBuiltInSwitchesBackAndSaysWhy) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    bool unreachable;
    const char* logged;
  };
  // One bad member rejects the whole document. 4294967296 is 2 to the power 32, which would become
  // 0 if cut to 32 bits, so it has to be refused and not shortened.
  const Case cases[] = {
      {"nothing listening", "", 200, true, "not fetched"},
      {"server error", "{}", 500, false, "not fetched"},
      {"not found", "{}", 404, false, "not fetched"},
      {"empty body", "", 200, false, "came back empty"},
      {"not JSON", "<html>maintenance</html>", 200, false, "do not read"},
      {"a list", "[1,2]", 200, false, "not a JSON object"},
      {"a number as text", R"({"BannerState":"0"})", 200, false, "member \"BannerState\""},
      {"a boolean", R"({"AppOpenState":false})", 200, false, "member \"AppOpenState\""},
      {"a fraction", R"({"AdWaitTime":2.5})", 200, false, "member \"AdWaitTime\""},
      {"beyond 32 bits", R"({"FirstSessionAdInSec":4294967296})", 200, false, "member \"FirstSessionAdInSec\""},
      {"null", R"({"EnableLog":null})", 200, false, "member \"EnableLog\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    log_->Clear();
    Serve(c.body, c.status);
    std::string address =
        c.unreachable ? "http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort()) + "/switches"
                      : server_.Url("/switches");
    AdsConfig* config = MakeConfig(address);
    // Scene data that differs from the built-in values: the failure handler resets the eight
    // display switches and keeps the four in-drive ones.
    config->NetBannerState = 0;
    config->NetAppOpenAdSessionLimit = 7;
    config->NET_EnableIntersFirstSession = 1;
    config->NET_SecondSessionAdInSec = 33;
    int raised = 0;
    auto sub = AdsConfig::OnValueFetched.Subscribe([&] { ++raised; });
    // A failure raises no event, so the warning marks its end. The two further steps give a
    // wrongly raised OnValueFetched time to show up.
    ASSERT_TRUE(StepUntil(eng(), [&] { return log_->Contains(LogLevel::Warning, "[AdsConfig]"); }));
    Step(2);
    EXPECT_EQ(raised, 0);
    // The banner goes from 0 back to 1 and the session limit from 7 to 1, while the first-session
    // switch stays 1 and the second slot's time stays 33.
    ExpectFields(*config, {1, 0, 1, 1, 1, 1, 5, 1, 0, 0, 33, 0});
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, c.logged)) << log_->Dump();
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, address)) << log_->Dump();
    EXPECT_TRUE(log_->Contains("the built-in values stay")) << log_->Dump();
  }
}

TEST_F(AdsConfigTest, SuccessHandlerThatThrowsEndsInTheFailureHandler) {
  Serve(R"({"BannerState":1})");
  auto* c = GameObject::Create("Host")->AddComponent<AdsConfig>();
  c->adsEndPoint = server_.Url("/switches");
  int failed = 0;
  // The document itself is valid, so the throw is the only cause of failure. The routine must
  // catch it and call the failure handler once; the component's own startup fetch does not touch
  // this counter.
  c->StartRoutine(c->FetchAdsData([](AdsModel) { throw std::runtime_error("handler broke"); }, [&] { ++failed; }));
  ASSERT_TRUE(StepUntil(eng(), [&] { return failed > 0; }));
  Step(2);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(log_->Contains("handler broke"));
}

TEST_F(AdsConfigTest, AppOpenAdsWaitForTheSessionLimit) {
  struct Case {
    int state, limit, session;
    bool want;
  };
  // The state must be exactly 1 and the session must have reached the limit. With limit 3, session
  // 2 is refused and 3 allowed; state 2 is refused although session 1 meets limit 1.
  const Case cases[] = {
      {1, 3, 2, false}, {1, 3, 3, true}, {1, 3, 4, true}, {0, 0, 5, false}, {1, 0, 0, true}, {2, 1, 1, false},
  };
  auto* c = GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
  c->SetEnabled(false);  // no fetch: the fields are the test's
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "state " << k.state << " limit " << k.limit << " session " << k.session);
    // Clears the stored session first, since the cases go down as well as up, for example from 5
    // to 0.
    PlayerPrefs::DeleteKey("Session");
    PlayerStats::SetCurrentSession(k.session);
    c->NetAppopenState = k.state;
    c->NetAppOpenAdSessionLimit = k.limit;
    EXPECT_EQ(c->CanShowAppOpenAds(), k.want);
  }
}

TEST_F(AdsConfigTest, OneInstanceLivesAcrossSceneLoads) {
  Serve("{}");
  std::string address = server_.Url("/switches");
  SceneManager::ClearBuildList();
  SceneManager::AddToBuild("Boot", [address] {
    GameObject::Create("AdsConfig")->AddComponent<AdsConfig>()->adsEndPoint = address;
  });
  SceneManager::AddToBuild("UI", [] {});
  SceneManager::LoadScene(0);
  Step();
  // A Ref turns false if the object is destroyed, so testing it again after the scene loads proves
  // that this very instance survived.
  Ref<AdsConfig> first = AdsConfig::Instance;
  ASSERT_TRUE(first);
  ASSERT_TRUE(StepUntil(eng(), [&] { return first->NetBannerState == 0; }));
  int fetches = hits_;

  SceneManager::LoadScene("UI");
  Step();
  // Loading the boot scene again builds a second config, which has to give way to the first.
  SceneManager::LoadScene(0);
  Step(3);
  ASSERT_TRUE(first);
  EXPECT_EQ(AdsConfig::Instance.get(), first.get());
  EXPECT_EQ(FindObjectsOfType<AdsConfig>().size(), 1u);
  // The copy destroyed itself before it started, so the switches were fetched once per run.
  StepUntil(eng(), [] { return false; }, 0.3);
  EXPECT_EQ(hits_, fetches);
}

TEST_F(AdsConfigTest, ShippedSwitchesDocumentReads) {
  std::ifstream in(testing_support::SourceAssetsDir() / "server/KVR/AdSwitches.php");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  // The text is read exactly as stored, so the file must be a bare JSON object despite its
  // extension. On failure the reason in error becomes the test's message.
  auto model = AdsModel::Parse(text, &error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->BannerState, 1);
}

}  // namespace
