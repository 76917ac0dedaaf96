/*
 * Tests how ad unit ids travel from the maker's server to the ad manager. A loopback server
 * answers with the body and status a test sets, the controller fetches them, and the outcome
 * arrives through two static events that the fixture records. Other tests skip the network and
 * hand a record to AssignId, or place one in the controller's config. The server address must be
 * set before a controller is made, and one controller must be gone before the next is created.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/net/ServerSettings.h"
#include "game/services/ads/AdmobConfig.h"
#include "game/services/ads/AdmobRemoteController.h"
#include "game/services/ads/AdsManager.h"

using namespace engine;
using kestovarstudio::Ads::Remote::AdmobAdUnits;
using kestovarstudio::Ads::Remote::AdmobConfig;
using KestovarStudio::Ads::AdsManager;
using testing_support::StepUntil;

namespace {

class AdmobRemoteControllerTest : public testing_support::EngineTest {
 protected:
  AdmobRemoteControllerTest() {
    server_.server().Get(AdmobRemoteController::kAdUnitsPath, [this](const httplib::Request&, httplib::Response& res) {
      // The handler runs on the server's thread while the test may call Serve, so both take this
      // lock around body_ and status_.
      std::lock_guard<std::mutex> lock(mu_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.Start();
    // Set before any controller exists, because a controller already holds its full address in
    // _api when AddComponent returns.
    ServerSettings::Current().baseUrl = server_.Url("");
    successSub_ = AdmobConfig::OnSuccess.Subscribe([this](AdmobAdUnits u) { received_.push_back(u); });
    failedSub_ = AdmobConfig::OnFailed.Subscribe([this](std::string e) { failures_.push_back(e); });
  }
  ~AdmobRemoteControllerTest() override {
    // The callbacks write to this fixture's vectors, and members are destroyed before the base
    // class destructor runs. Unsubscribing and ending the engine here keeps a late answer from
    // reaching members that are gone.
    successSub_.Reset();
    failedSub_.Reset();
    engine_.reset();
  }

  void Serve(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    body_ = std::move(body);
    status_ = status;
  }

  AdmobRemoteController* MakeController() {
    return GameObject::Create("AdmobRemoteController")->AddComponent<AdmobRemoteController>();
  }

  // The ad manager as the boot scene sets it up: every id from the scene data.
  AdsManager* MakeManager() {
    auto* m = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    // AssignId is given only the record, so it has to find the manager through Instance.
    AdsManager::Instance = m;
    for (std::string* id : ManagerIds(*m)) *id = "scene";
    // These ids have no counterpart in the record. Their different marks let a test see that
    // AssignId leaves them alone.
    m->AddaptivebannerAdHighId = m->AddaptivebannerAdMidId = m->AddaptivebannerAdId = "scene-adaptive";
    m->appOpenResumeAdId = "scene-resume";
    return m;
  }

  // The fifteen ids AssignId writes, in the record's order.
  static std::vector<std::string*> ManagerIds(AdsManager& m) {
    return {&m.rewardedAdHighId,
            &m.rewardedAdMidId,
            &m.rewardedAdId,
            &m.interstitialAdHighId,
            &m.interstitialAdMidId,
            &m.interstitialAdId,
            &m.bannerAdHighId,
            &m.bannerAdMidId,
            &m.bannerAdId,
            &m.MediumRectanglebannerAdHighId,
            &m.MediumRectanglebannerAdMidId,
            &m.MediumRectanglebannerAdId,
            &m.appOpenAdHighId,
            &m.appOpenAdMidId,
            &m.appOpenAdId};
  }
  // Must keep the same order as ManagerIds, since tests pair the two lists by index: index 1 is
  // RewardedMid here and rewardedAdMidId there. The pointers refer into the given record, which
  // has to outlive the list.
  static std::vector<std::string*> RecordIds(AdmobAdUnits& u) {
    return {&u.RewardedHigh,     &u.RewardedMid,          &u.RewardedAllPrice, &u.InterstitialHigh,
            &u.InterstitialMid,  &u.InterstitialAllPrice, &u.BannerHigh,       &u.BannerMid,
            &u.BannerAllPrice,   &u.MRecBannerHigh,       &u.MRecBannerMid,    &u.MRecBannerAllPrice,
            &u.AppOpenHigh,      &u.AppOpenMid,           &u.AppOpenAllPrice};
  }

  bool WaitForResult() {
    // Either outcome ends the wait, so a test expecting success does not sit through the whole
    // timeout when the fetch fails.
    return StepUntil(eng(), [this] { return !received_.empty() || !failures_.empty(); });
  }

  testing_support::LoopbackServer server_;
  std::mutex mu_;
  std::string body_ = "{}";
  int status_ = 200;
  engine::Subscription successSub_, failedSub_;
  std::vector<AdmobAdUnits> received_;
  std::vector<std::string> failures_;
};

TEST_F(AdmobRemoteControllerTest, FetchesTheRecordFromTheMakersServer) {
  // Extra is not part of the record and is ignored. RewardedMid is left out on purpose and must
  // read as an empty string instead of failing the fetch.
  Serve(R"({"Id":"r1","RewardedHigh":"remote/rh","AppOpenAllPrice":"remote/ao","AggressivePreload":1,"Extra":3})");
  AdmobRemoteController* c = MakeController();
  EXPECT_EQ(c->_api, server_.Url(AdmobRemoteController::kAdUnitsPath));
  c->Fetch();
  ASSERT_TRUE(WaitForResult());
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_TRUE(failures_.empty());
  EXPECT_EQ(received_[0].Id, "r1");
  EXPECT_EQ(received_[0].RewardedHigh, "remote/rh");
  EXPECT_EQ(received_[0].AppOpenAllPrice, "remote/ao");
  EXPECT_EQ(received_[0].RewardedMid, "");
  EXPECT_EQ(received_[0].AggressivePreload, 1);
}

TEST_F(AdmobRemoteControllerTest, SubscriberAddedAfterTheFetchStartedHearsNothing) {
  Serve(R"({"RewardedHigh":"x"})");
  AdmobRemoteController* c = MakeController();
  // The subscribers to call are settled when Fetch starts. The fixture's own subscription is among
  // them, while the one added below comes too late for this answer.
  c->Fetch();
  int late = 0;
  auto lateSub = AdmobConfig::OnSuccess.Subscribe([&](AdmobAdUnits) { ++late; });
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(received_.size(), 1u);
  EXPECT_EQ(late, 0);

  // A subscriber that left before the answer is not called either.
  int left = 0;
  auto leaving = AdmobConfig::OnSuccess.Subscribe([&](AdmobAdUnits) { ++left; });
  // By now the late subscriber is in place, so this second fetch brings its count to 1. The
  // leaving one is also present at the start but is reset before the answer, which is enough to
  // silence it.
  c->Fetch();
  leaving.Reset();
  ASSERT_TRUE(StepUntil(eng(), [&] { return received_.size() == 2; }));
  EXPECT_EQ(late, 1);
  EXPECT_EQ(left, 0);
}

TEST_F(AdmobRemoteControllerTest, FailedFetchReportsTheTextAndLogsTheAddress) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    const char* text;  // prefix of the failure text
  };
  // The last case sends a readable object with status 503, so only the status can make it fail.
  const Case cases[] = {
      {"not JSON", "<html>", 200, "Failed to Deserialize: "},
      {"an id of the wrong type", R"({"RewardedHigh":12})", 200, "Failed to Deserialize: "},
      {"preload as text", R"({"AggressivePreload":"1"})", 200, "Failed to Deserialize: "},
      {"a list", "[]", 200, "Failed to Deserialize: "},
      {"empty body", "", 200, "Empty or null JSON"},
      {"server error", "{}", 503, "HTTP"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    received_.clear();
    failures_.clear();
    log_->Clear();
    Serve(k.body, k.status);
    AdmobRemoteController* c = MakeController();
    c->Fetch();
    ASSERT_TRUE(WaitForResult());
    EXPECT_TRUE(received_.empty());
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].rfind(k.text, 0), 0u) << failures_[0];
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[AdmobConfig] Ad unit ids from \"" + c->_api + "\" not received"))
        << log_->Dump();
    EXPECT_FALSE(c->CanPreloadAutomatic());
    // While one controller lives, a later one destroys itself, so each case removes its own. The
    // step lets the removal finish before the next is made.
    Destroy(c->gameObject());
    Step();
  }
}

TEST_F(AdmobRemoteControllerTest, AssignIdReplacesOnlyTheIdsTheRecordNames) {
  AdsManager* m = MakeManager();
  AdmobAdUnits units;
  // The list points into units, so the two ids cleared after the loop are also seen as empty
  // through it.
  std::vector<std::string*> recordIds = RecordIds(units);
  for (std::size_t i = 0; i < recordIds.size(); ++i) *recordIds[i] = "remote/" + std::to_string(i);
  units.RewardedHigh = "";  // keeps the scene's high id, the mid id is replaced
  units.AppOpenAllPrice = "";
  AdmobRemoteController::AssignId(units);
  std::vector<std::string*> ids = ManagerIds(*m);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    // Index 0 was cleared, so the manager keeps "scene" there. Index 1 becomes "remote/1", and
    // index 14, AppOpenAllPrice, was cleared again and also keeps "scene".
    EXPECT_EQ(*ids[i], recordIds[i]->empty() ? "scene" : *recordIds[i]);
  }
  EXPECT_EQ(m->rewardedAdHighId, "scene");
  EXPECT_EQ(m->rewardedAdMidId, "remote/1");
  EXPECT_EQ(m->AddaptivebannerAdHighId, "scene-adaptive");
  EXPECT_EQ(m->appOpenResumeAdId, "scene-resume");
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "No remote id for RewardedHigh, AppOpenAllPrice"));
}

TEST_F(AdmobRemoteControllerTest, RecordWithNoIdsChangesNothingAndSaysSo) {
  AdsManager* m = MakeManager();
  AdmobRemoteController::AssignId(AdmobAdUnits{});
  for (std::string* id : ManagerIds(*m)) EXPECT_EQ(*id, "scene");
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "No remote id for RewardedHigh, RewardedMid"));
  EXPECT_TRUE(log_->Contains("the built-in ids stay"));
}

TEST_F(AdmobRemoteControllerTest, AggressivePreloadOnlyWhenTheRecordSaysExactlyOne) {
  AdmobRemoteController* c = MakeController();
  EXPECT_FALSE(c->CanPreloadAutomatic());  // nothing received yet
  for (auto [value, want] : {std::pair{1, true}, {2, false}, {0, false}, {-1, false}}) {
    SCOPED_TRACE(value);
    AdmobAdUnits u;
    u.AggressivePreload = value;
    c->AdmobConfig()->admobAdUnits = u;
    EXPECT_EQ(c->CanPreloadAutomatic(), want);
  }
  // The overload with an argument replaces the config. With none at all the answer must be false,
  // not a null access.
  c->AdmobConfig(nullptr);
  EXPECT_FALSE(c->CanPreloadAutomatic());
}

TEST_F(AdmobRemoteControllerTest, LaterCopyDestroysItselfAndTheFirstKeepsItsConfiguration) {
  auto* go = GameObject::Create("AdmobRemoteController");
  auto* first = go->AddComponent<AdmobRemoteController>();
  EXPECT_EQ(AdmobRemoteController::Instance.get(), first);
  // A Ref tests false once its object is destroyed, which a raw pointer could not tell. No frame
  // is stepped, so the copy has to be gone as soon as it is created.
  Ref<AdmobRemoteController> copy = MakeController();
  EXPECT_FALSE(copy);
  EXPECT_EQ(AdmobRemoteController::Instance.get(), first);
  ASSERT_TRUE(first->AdmobConfig());
  EXPECT_EQ(first->AdmobConfig()->_endpoint, first->_api);
}

TEST_F(AdmobRemoteControllerTest, ShippedAdUnitDocumentReads) {
  std::ifstream in(testing_support::SourceAssetsDir() / "server/KVR/TNV_VRNX_AdmobAdUnits.php");
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is parsed exactly as stored, so despite its extension it must hold plain JSON.
  // Anything else, including a missing file that reads as empty text, makes parse throw and fails
  // the test.
  AdmobAdUnits u = nlohmann::json::parse(text).get<AdmobAdUnits>();
  for (std::string* id : RecordIds(u)) EXPECT_FALSE(id->empty());
  EXPECT_EQ(u.AggressivePreload, 1);
}

}  // namespace
