/*
 * Drives rewarded, interstitial and app-open ads through load, show and close, with the network's
 * behaviour scripted by a JSON profile in each test. A test sets the profile, loads an ad,
 * attaches handlers that write to a recorder, shows the ad and pumps engine frames until the
 * expected end. Load answers and ad events arrive off the main thread, so LoadNow and the load
 * tests guard what a completion writes with a mutex. Order matters: the profile comes before the
 * load, the handlers before the show, and frames must be pumped after either request for it to
 * take effect.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "AdsFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/FullScreenAds.h"

using namespace adnetwork;
using engine::EventSystem;
using engine::GameObject;

namespace {

// Records every ad event of a full-screen ad, tagged, into the recorder.
template <class Ad>
void Watch(const std::shared_ptr<Ad>& ad, ads_test::Recorder& rec) {
  // The handlers hold the recorder by reference, so it has to outlive any report the ad can still
  // make.
  ad->OnAdFullScreenContentOpened.Add([&rec] { rec.Add("opened"); });
  ad->OnAdImpressionRecorded.Add([&rec] { rec.Add("impression"); });
  // The amount is recorded as the raw number, so a value of 2500 in EUR becomes "paid 2500 EUR".
  ad->OnAdPaid.Add([&rec](AdValue v) { rec.Add(engine::Str("paid ", v.value, " ", v.currencyCode)); });
  ad->OnAdClicked.Add([&rec] { rec.Add("clicked"); });
  ad->OnAdFullScreenContentClosed.Add([&rec] { rec.Add("closed"); });
  ad->OnAdFullScreenContentFailed.Add([&rec](AdError e) { rec.Add(engine::Str("failed ", e.code)); });
}

// Adds a waiting load to the shared ads fixture, for tests in which loading is only a step towards
// a show.
class FullScreenAdsTest : public ads_test::AdsTest {
 protected:
  // Loads and waits for the answer; the test fails when none comes.
  template <class Ad>
  std::shared_ptr<Ad> LoadNow(const std::string& unit) {
    // The completion captures these locals by reference and may run on another thread, so the
    // mutex covers both the ad and the flag.
    std::mutex mu;
    std::shared_ptr<Ad> got;
    bool answered = false;
    Ad::Load(unit, AdRequest{}, [&](std::shared_ptr<Ad> ad, std::optional<LoadAdError>) {
      std::lock_guard<std::mutex> lock(mu);
      got = ad;
      answered = true;
    });
    // Gives up after 1000 frames, so a load that gets no answer fails the test instead of hanging
    // it. Pump runs before the lock is taken because the completion needs the same mutex to
    // deliver its answer.
    for (int i = 0; i < 1000; ++i) {
      Pump();
      std::lock_guard<std::mutex> lock(mu);
      if (answered) break;
    }
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one. The test therefore carries on with a null pointer, which callers have to
    // check themselves.
    EXPECT_TRUE(answered) << unit;
    return got;
  }
};

// Outcome of one completion. The answered flag tells a completion that ran with neither ad nor
// error, as the unit "empty" does, from one that has not run, since both leave the other two
// fields at their defaults.
struct LoadAnswer {
  bool answered = false;
  bool hasAd = false;
  std::optional<LoadAdError> error;
};

}  // namespace

TEST_F(FullScreenAdsTest, LoadsAnswerAsTheProfileSays) {
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0.1}, "units": {
    "nofill": {"fill": false},
    "neterr": {"loadError": {"code": 2, "message": "Network error.", "domain": "net"},
               "adapters": [{"name": "A", "latencyMs": 999, "error": {"code": 2}}, {"name": "B", "latencyMs": 3000}]},
    "empty": {"emptyAnswer": true}}})");
  struct Case {
    const char* unit;
    bool hasAd;
    // nullopt means that no error is expected, which holds for a filled load and also for one that
    // answers with nothing.
    std::optional<int> code;
    const char* message;
  };
  // The unit "fills" has no entry in the profile, so it shows what the defaults alone give: an ad.
  const Case cases[] = {
      {"fills", true, std::nullopt, ""},
      {"nofill", false, 3, "No fill."},
      {"neterr", false, 2, "Network error."},
      {"empty", false, std::nullopt, ""},
      {"", false, 1, "Invalid request: the ad unit id is empty."},
  };
  for (const Case& c : cases) {
    std::mutex mu;
    LoadAnswer a;
    InterstitialAd::Load(c.unit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> e) {
      std::lock_guard<std::mutex> lock(mu);
      a = {true, ad != nullptr, e};
    });
    // 0.2 seconds outlasts the profile's load delay of 0.1.
    PumpFor(0.2);
    std::lock_guard<std::mutex> lock(mu);
    ASSERT_TRUE(a.answered) << c.unit;
    EXPECT_EQ(a.hasAd, c.hasAd) << c.unit;
    // Presence is asserted first because the checks further down dereference the error. Rows
    // without an expected code leave the loop body before reaching them.
    ASSERT_EQ(a.error.has_value(), c.code.has_value()) << c.unit;
    if (!c.code) continue;
    EXPECT_EQ(a.error->code, *c.code) << c.unit;
    EXPECT_EQ(a.error->message, c.message) << c.unit;
    ASSERT_TRUE(a.error->responseInfo) << c.unit;
    // A failed load still carries response information, but names no adapter as the loaded one.
    EXPECT_FALSE(a.error->responseInfo->loadedAdapterResponse) << c.unit;
  }
  // The scripted adapters come back in the error's response information, in order.
  std::mutex mu;
  std::optional<LoadAdError> err;
  // The same unit id is now loaded as a rewarded ad, so the scripted error is seen to apply to a
  // second format as well.
  RewardedAd::Load("neterr", AdRequest{}, [&](std::shared_ptr<RewardedAd>, std::optional<LoadAdError> e) {
    std::lock_guard<std::mutex> lock(mu);
    err = e;
  });
  PumpFor(0.2);
  std::lock_guard<std::mutex> lock(mu);
  ASSERT_TRUE(err && err->responseInfo);
  ASSERT_EQ(err->responseInfo->adapterResponses.size(), 2u);
  EXPECT_EQ(err->domain, "net");
  EXPECT_EQ(err->responseInfo->adapterResponses[0].latencyMillis, 999);
  ASSERT_TRUE(err->responseInfo->adapterResponses[0].adError);
  // Adapter B is scripted without an error, so its entry has none even though the load as a whole
  // failed.
  EXPECT_FALSE(err->responseInfo->adapterResponses[1].adError);
}

TEST_F(FullScreenAdsTest, AFilledLoadNamesItsWinningAdapter) {
  UseProfile(R"({"units": {"r": {"adapters": [{"name": "Slow", "latencyMs": 2999, "error": {"code": 3}},
                                                {"name": "Fast", "latencyMs": 12}]}}})");
  auto ad = LoadNow<RewardedAd>("r");
  ASSERT_TRUE(ad);
  ResponseInfo info = ad->GetResponseInfo();
  ASSERT_TRUE(info.loadedAdapterResponse);
  // Slow comes first in the list but carries an error, so Fast is the winner. The losing adapter
  // still stays in adapterResponses, which is why two entries are expected.
  EXPECT_EQ(info.loadedAdapterResponse->adapterClassName, "Fast");
  EXPECT_EQ(info.adapterResponses.size(), 2u);
  // LoadNow may pump many frames while it waits, yet exactly one request must be on record.
  EXPECT_EQ(AdNetwork::LoadRequests(), (std::vector<LoadRequestRecord>{{AdFormat::Rewarded, "r"}}));
}

TEST_F(FullScreenAdsTest, TheLoadDelayRunsOnUnscaledEngineTimeAndTheAnswerComesOffTheMainThread) {
  UseProfile(R"({"units": {"slow": {"loadDelaySeconds": 1}}})");
  engine::Time::SetTimeScale(0);  // a paused game still gets its ads
  std::thread::id mainId = std::this_thread::get_id();
  std::mutex mu;
  std::optional<std::thread::id> answeredOn;
  // Starts at the failing value, so only a completion that really ran off the main thread can turn
  // it false.
  bool sawMain = true;
  AppOpenAd::Load("slow", AdRequest{}, [&](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError>) {
    std::lock_guard<std::mutex> lock(mu);
    answeredOn = std::this_thread::get_id();
    sawMain = engine::MainThread::IsMainThread();
    EXPECT_TRUE(ad);
  });
  // 0.98 seconds stops just short of the delay of 1 second, so no answer may be there yet. The
  // single Pump further down has to carry the clock over that mark.
  PumpFor(0.98);
  {
    // The inner scope releases the mutex before the next Pump, because the completion locks it to
    // store its answer.
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_FALSE(answeredOn) << "answered before its delay";
  }
  Pump();
  std::lock_guard<std::mutex> lock(mu);
  ASSERT_TRUE(answeredOn);
  EXPECT_NE(*answeredOn, mainId);
  EXPECT_FALSE(sawMain);
}

TEST_F(FullScreenAdsTest, AShownAdEndsAsItsUnitSays) {
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0, "countdownSeconds": 2, "closeAfterSeconds": 3,
                               "paidValueMicros": 2500, "currencyCode": "EUR"},
    "units": {"no-reward": {"reward": false},
              "left-early": {"closeAfterSeconds": 1},
              "broken": {"showError": {"code": 7, "message": "Renderer crashed."}}}})");
  struct Case {
    AdFormat format;
    const char* unit;
    std::vector<std::string> events;
  };
  const std::vector<std::string> shown = {"opened", "impression", "paid 2500 EUR"};
  // Appends a tail to the three events that a successful show reports first. For example,
  // with({"closed"}) gives opened, impression, paid 2500 EUR, closed.
  auto with = [&](std::initializer_list<std::string> tail) {
    std::vector<std::string> v = shown;
    v.insert(v.end(), tail);
    return v;
  };
  // By default the countdown ends at 2 seconds and the ad closes at 3, so "rewards" earns its
  // reward before closing. "left-early" closes at 1 second, before the countdown is over, and gets
  // none. "no-reward" runs the full time with the reward switched off, and "broken" fails without
  // reporting an opening.
  const Case cases[] = {
      {AdFormat::Rewarded, "rewards", with({"reward Reward 1", "closed"})},
      {AdFormat::Rewarded, "no-reward", with({"closed"})},
      {AdFormat::Rewarded, "left-early", with({"closed"})},
      {AdFormat::Rewarded, "broken", {"failed 7"}},
      {AdFormat::Interstitial, "inter", with({"closed"})},
      {AdFormat::AppOpen, "broken", {"failed 7"}},
  };
  for (const Case& c : cases) {
    // All rows share one recorder, so events from the previous row must be dropped first.
    rec_.Clear();
    if (c.format == AdFormat::Rewarded) {
      auto ad = LoadNow<RewardedAd>(c.unit);
      ASSERT_TRUE(ad);
      Watch(ad, rec_);
      ad->Show([this](Reward r) { rec_.Add(engine::Str("reward ", r.type, " ", r.amount)); });
    } else if (c.format == AdFormat::Interstitial) {
      auto ad = LoadNow<InterstitialAd>(c.unit);
      ASSERT_TRUE(ad);
      Watch(ad, rec_);
      ad->Show();
    } else {
      auto ad = LoadNow<AppOpenAd>(c.unit);
      ASSERT_TRUE(ad);
      Watch(ad, rec_);
      ad->Show();
    }
    // 3.5 seconds leaves half a second after the automatic close at 3 for the last events to come
    // in.
    PumpFor(3.5);
    EXPECT_EQ(rec_.Events(), c.events) << c.unit;
    EXPECT_TRUE(rec_.AllOffMainThread()) << c.unit;
    // A failed show has to end in the same state as a closed one: no ad screen and no unit marked
    // as showing.
    EXPECT_FALSE(GameObject::Find(kFullScreenAdPath)) << c.unit;
    EXPECT_EQ(AdNetwork::ShowingAdUnitId(), "") << c.unit;
  }
}

TEST_F(FullScreenAdsTest, TheCloseButtonAppearsAfterTheCountdownAndIsPressedByPath) {
  // With closeAfterSeconds null the ad is still up once the countdown of 2 seconds is over, which
  // leaves the closing to the button press.
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0, "countdownSeconds": 2, "closeAfterSeconds": null}})");
  // A game button under the ad: the ad's screen must cover it.
  GameObject* canvasGo = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvasGo->AddComponent<engine::Canvas>();
  canvasGo->AddComponent<engine::GraphicRaycaster>();
  GameObject* play = GameObject::CreateWith<engine::RectTransform>("Play", canvasGo->transform());
  play->AddComponent<engine::Image>();
  int plays = 0;
  play->AddComponent<engine::Button>()->onClick.AddListener([&plays] { ++plays; });
  // Shows that the button can be pressed while nothing covers it, so the refused press later on is
  // due to the ad. This press brings plays to 1, where it must stay.
  ASSERT_TRUE(EventSystem::Press("Canvas/Play"));

  auto ad = LoadNow<RewardedAd>("r");
  ASSERT_TRUE(ad);
  Watch(ad, rec_);
  ad->Show([this](Reward) { rec_.Add("reward"); });
  EXPECT_FALSE(GameObject::Find(kFullScreenAdPath)) << "a show opens in a later frame";
  Pump();
  ASSERT_TRUE(GameObject::Find(kFullScreenAdPath));
  EXPECT_EQ(AdNetwork::ShowingAdUnitId(), "r");
  auto* format = GameObject::Find("AdCanvas/FullScreenAd/Format")->GetComponent<engine::Text>();
  EXPECT_EQ(format->text, "Rewarded ad");
  EXPECT_EQ(GameObject::Find("AdCanvas/FullScreenAd/AdUnit")->GetComponent<engine::Text>()->text, "r");
  EXPECT_EQ(GameObject::Find(kCountdownPath)->GetComponent<engine::Text>()->text, "Reward in 2");
  EXPECT_FALSE(EventSystem::Press(kCloseButtonPath)) << "no close button during the countdown";
  EXPECT_FALSE(EventSystem::Press("Canvas/Play")) << "the ad covers the game";
  EXPECT_EQ(plays, 1);

  // The ad's screen survives a scene load.
  engine::SceneManager::AddToBuild("Other", [] { GameObject::Create("Thing"); });
  engine::SceneManager::LoadScene("Other");
  // Two seconds use up the countdown, which releases the reward and brings up the close button.
  PumpFor(2);
  ASSERT_TRUE(GameObject::Find(kFullScreenAdPath));
  // Pressing the content counts as the click. It has to come before the close press, as the
  // expected list has "clicked" ahead of "closed".
  EXPECT_TRUE(EventSystem::Press(kAdContentPath));
  EXPECT_TRUE(EventSystem::Press(kCloseButtonPath));
  Pump(2);
  EXPECT_FALSE(GameObject::Find(kFullScreenAdPath));
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened", "impression", "paid 1000 USD", "reward", "clicked",
                                                     "closed"}));
}

TEST_F(FullScreenAdsTest, AnAdThatCannotShowReportsWhy) {
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0, "closeAfterSeconds": null},
                 "units": {"stale": {"canShowAd": false}}})");
  // The first two ads and the one to be destroyed share a unit id but are separate objects, each
  // with its own state.
  auto first = LoadNow<InterstitialAd>("i");
  auto second = LoadNow<InterstitialAd>("i");
  auto stale = LoadNow<InterstitialAd>("stale");
  auto destroyed = LoadNow<InterstitialAd>("i");
  ASSERT_TRUE(first && second && stale && destroyed);
  EXPECT_FALSE(stale->CanShowAd());
  // Each ad gets its own recorder because an entry such as "failed 1" does not say which ad it
  // came from.
  ads_test::Recorder firstRec, secondRec, staleRec, destroyedRec;
  Watch(first, firstRec);
  Watch(second, secondRec);
  Watch(stale, staleRec);
  Watch(destroyed, destroyedRec);

  first->Show();
  // Show uses the ad up at once, before its screen has opened.
  EXPECT_FALSE(first->CanShowAd());
  Pump();
  first->Show();   // shown once already
  second->Show();  // another ad is on screen
  stale->Show();
  destroyed->Destroy();
  destroyed->Show();
  Pump(2);
  // Each refusal has its own code: 1 for an ad already shown, 4 for another ad on screen, 2 for
  // one that can no longer show. A destroyed ad reports nothing. The failure of the repeated show
  // is added to the first ad's events without closing it.
  EXPECT_EQ(firstRec.Events(), (std::vector<std::string>{"opened", "impression", "paid 1000 USD", "failed 1"}));
  EXPECT_EQ(secondRec.Events(), (std::vector<std::string>{"failed 4"}));
  EXPECT_EQ(staleRec.Events(), (std::vector<std::string>{"failed 2"}));
  EXPECT_TRUE(destroyedRec.Events().empty());
  EXPECT_EQ(AdNetwork::ShowingAdUnitId(), "i");
}

TEST_F(FullScreenAdsTest, CallsFromInsideReportsAreSafe) {
  // A countdown of 0 makes the reward due straight away, so its absence from the events shows that
  // Destroy held it back.
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0, "countdownSeconds": 0, "closeAfterSeconds": null}})");
  // From inside a load completion: attach handlers, show, and ask for the next load.
  std::shared_ptr<RewardedAd> held;
  std::shared_ptr<RewardedAd> next;
  RewardedAd::Load("a", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError>) {
    held = ad;
    // This completion is itself a report, so a Flush that waited for reports to finish would be
    // waiting for its own caller.
    AdNetwork::Flush();  // returns at once on the report thread
    ad->OnAdFullScreenContentOpened.Add([this, ad] {
      rec_.Add("opened");
      ad->Destroy();  // inside its own handler: nothing more is reported
    });
    ad->OnAdImpressionRecorded.Add([this] { rec_.Add("impression"); });
    ad->Show([this](Reward) { rec_.Add("reward"); });
    RewardedAd::Load("b", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad2, std::optional<LoadAdError>) { next = ad2; });
  });
  // Four frames have to cover the first load, its show, the destroy inside the opened handler and
  // the second load.
  Pump(4);
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened"}));
  EXPECT_FALSE(GameObject::Find(kFullScreenAdPath)) << "a destroyed ad leaves the screen";
  ASSERT_TRUE(next);
  // Destroying the first ad must leave the one requested from inside its completion ready to show.
  EXPECT_TRUE(next->CanShowAd());
  EXPECT_EQ(AdNetwork::LoadRequests().size(), 2u);
}

namespace {
// Logs focus and pause callbacks in the order they reach a component. The log pointer is used
// without a check, so it must be set before the first callback and its target must outlive the
// probe.
class LifecycleProbe : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
};
}  // namespace

TEST_F(FullScreenAdsTest, AFullScreenShowCanSendTheAppToTheBackgroundAndBack) {
  UseProfile(R"({"defaults": {"loadDelaySeconds": 0, "countdownSeconds": 0, "closeAfterSeconds": 1},
                 "units": {"phone": {"pauseApp": true}}})");
  std::vector<std::string> lifecycle;
  GameObject::Create("Probe")->AddComponent<LifecycleProbe>()->log = &lifecycle;
  // "desk" has no entry in the profile and so must leave the lifecycle log empty, while "phone"
  // asks for the pause.
  for (const char* unit : {"desk", "phone"}) {
    lifecycle.clear();
    auto ad = LoadNow<AppOpenAd>(unit);
    ASSERT_TRUE(ad);
    ad->Show();
    Pump();
    bool phone = std::string(unit) == "phone";
    EXPECT_EQ(engine::Application::isPaused(), phone) << unit;
    // 1.1 seconds passes the automatic close at 1. For "phone" the app is paused all that time, so
    // the ad's clock has to keep running through the pause.
    PumpFor(1.1);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_TRUE(engine::Application::isFocused());
    // The callbacks nest: focus goes before the pause, and comes back after the resume.
    const std::vector<std::string> expected =
        phone ? std::vector<std::string>{"blur", "pause", "resume", "focus"} : std::vector<std::string>{};
    EXPECT_EQ(lifecycle, expected) << unit;
  }
}
