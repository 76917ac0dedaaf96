/*
 * Drives banner views through whole frames and checks both what is on the screen and what is
 * reported. A test creates a view, calls LoadAd and pumps frames until the load is due; the banner
 * then shows up as a game object under objectPath(), while its events reach the handlers on
 * another thread. Screen checks look that object up by path, and event checks compare the
 * recorder's list in exact order. Hide and Destroy both take the object away, but only a hidden
 * view can be shown again here.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/BannerView.h"

using namespace adnetwork;
using engine::GameObject;
using engine::Rect;

namespace {

// The handlers hold rec by reference, so the recorder must outlive every report of the banner.
// Values become part of the text, so an error with code 2 is logged as "failed 2".
void WatchBanner(const std::shared_ptr<BannerView>& b, ads_test::Recorder& rec) {
  b->OnAdLoaded.Add([&rec] { rec.Add("loaded"); });
  b->OnAdLoadFailed.Add([&rec](LoadAdError e) { rec.Add(engine::Str("failed ", e.code)); });
  b->OnAdImpressionRecorded.Add([&rec] { rec.Add("impression"); });
  b->OnAdPaid.Add([&rec](AdValue v) { rec.Add(engine::Str("paid ", v.value)); });
  b->OnAdClicked.Add([&rec] { rec.Add("clicked"); });
  b->OnAdFullScreenContentOpened.Add([&rec] { rec.Add("opened"); });
  b->OnAdFullScreenContentClosed.Add([&rec] { rec.Add("closed"); });
}

// A missing object gives an all-zero rectangle, so a banner that was not drawn fails the size
// checks instead of crashing the test. The cast is unchecked: the path must name an object with a
// RectTransform.
Rect ScreenRectOf(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  if (!go) return Rect{};
  return static_cast<engine::RectTransform*>(go->transform())->screenRect();
}

class BannerViewTest : public ads_test::AdsTest {
 protected:
  // The short delay keeps a load pending for some frames, yet lets PumpFor(0.2) finish it. A test
  // that calls UseProfile again replaces this profile.
  void SetUp() override { UseProfile(R"({"defaults": {"loadDelaySeconds": 0.1}})"); }
};

}  // namespace

TEST_F(BannerViewTest, BannersTakeTheirSizeAndPositionOnTheScreen) {
  struct Case {
    const char* name;
    int screenW, screenH;
    // A function rather than a value, so that the size is made inside the loop, after the case's
    // resolution has been set.
    AdSize (*size)();
    AdPosition position;
    // At 3 pixels per dp a 320x50 dp banner is 960x150 pixels. Top left on a 1080 high screen puts
    // its lower edge at 1080 - 150 = 930, and centring it on a width of 1920 puts its left edge at
    // (1920 - 960) / 2 = 480.
    Rect expected;  // screen pixels, origin bottom-left
  };
  // 1920x1080 and 1080x1920: 3 pixels per dp.
  const Case cases[] = {
      {"banner top left", 1920, 1080, &AdSize::Banner, AdPosition::TopLeft, {0, 930, 960, 150}},
      {"banner bottom", 1920, 1080, &AdSize::Banner, AdPosition::Bottom, {480, 0, 960, 150}},
      {"rectangle centre", 1920, 1080, &AdSize::MediumRectangle, AdPosition::Center, {510, 165, 900, 750}},
      {"rectangle bottom right", 1920, 1080, &AdSize::MediumRectangle, AdPosition::BottomRight, {1020, 0, 900, 750}},
      {"adaptive landscape", 1920, 1080, [] { return AdSize::AnchoredAdaptive(); }, AdPosition::Top,
       {0, 918, 1920, 162}},
      {"adaptive portrait", 1080, 1920, [] { return AdSize::AnchoredAdaptive(); }, AdPosition::Bottom,
       {0, 0, 1080, 162}},
      {"adaptive wide screen", 2560, 1080, [] { return AdSize::AnchoredAdaptive(AdSize::FullWidth); },
       AdPosition::TopRight, {0, 918, 2560, 162}},
  };
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.screenW, c.screenH);
    auto banner = std::make_shared<BannerView>("b", c.size(), c.position);
    banner->LoadAd(AdRequest{});
    PumpFor(0.2);
    Rect r = ScreenRectOf(banner->objectPath());
    EXPECT_NEAR(r.x, c.expected.x, 1.5) << c.name;
    EXPECT_NEAR(r.y, c.expected.y, 1.5) << c.name;
    EXPECT_NEAR(r.width, c.expected.width, 1.5) << c.name;
    EXPECT_NEAR(r.height, c.expected.height, 1.5) << c.name;
    banner->Destroy();
    Pump(2);
    EXPECT_FALSE(GameObject::Find(banner->objectPath())) << c.name;
  }
}

TEST_F(BannerViewTest, ShowHideAndDestroyFollowOnScreenWithOneImpressionPerLoad) {
  auto banner = std::make_shared<BannerView>("b", AdSize::Banner(), AdPosition::TopLeft);
  WatchBanner(banner, rec_);
  banner->Hide();  // hidden before it loads: stays hidden when it does
  banner->LoadAd(AdRequest{});
  PumpFor(0.2);
  EXPECT_TRUE(banner->IsLoaded());
  EXPECT_FALSE(GameObject::Find(banner->objectPath()));
  // No impression yet: a banner that loads while hidden has not been seen.
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"loaded"}));

  banner->Show();
  Pump(2);
  EXPECT_TRUE(GameObject::Find(banner->objectPath()));
  banner->Hide();
  Pump();
  EXPECT_FALSE(GameObject::Find(banner->objectPath()));
  banner->Show();
  Pump(2);
  // One press yields three events: the click, then the full-screen content opening and closing.
  EXPECT_TRUE(engine::EventSystem::Press(banner->objectPath()));
  Pump();
  // The banner was shown twice but loaded once, so impression and paid appear once each.
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"loaded", "impression", "paid 1000", "clicked", "opened", "closed"}));
  EXPECT_TRUE(rec_.AllOffMainThread());

  // A load in flight when the view is destroyed never reports.
  rec_.Clear();
  banner->LoadAd(AdRequest{});
  banner->Destroy();
  // 0.3 seconds is well past the 0.1 second load delay, so a report that outlived the view would
  // show up here.
  PumpFor(0.3);
  EXPECT_TRUE(rec_.Events().empty());
  EXPECT_FALSE(GameObject::Find(banner->objectPath()));
}

TEST_F(BannerViewTest, AFailedLoadReportsItsErrorAndDrawsNothing) {
  UseProfile(R"({"units": {"b": {"loadDelaySeconds": 0, "loadError": {"code": 2, "message": "Offline."}}}})");
  auto banner = std::make_shared<BannerView>("b", AdSize::MediumRectangle(), AdPosition::TopLeft);
  // The handler runs on the report thread while the test body reads error on the main thread.
  std::mutex mu;
  std::optional<LoadAdError> error;
  banner->OnAdLoadFailed.Add([&](LoadAdError e) {
    std::lock_guard<std::mutex> lock(mu);
    error = e;
  });
  banner->LoadAd(AdRequest{});
  Pump(2);
  // Taken only after pumping: Flush waits for reports to be delivered, and a handler blocked on mu
  // could not finish.
  std::lock_guard<std::mutex> lock(mu);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, 2);
  EXPECT_EQ(error->message, "Offline.");
  EXPECT_TRUE(error->responseInfo);
  EXPECT_FALSE(banner->IsLoaded());
  EXPECT_FALSE(GameObject::Find(banner->objectPath()));
}

TEST_F(BannerViewTest, TheViewsOwnHandlersMayHideDestroyAndReload) {
  auto hidden = std::make_shared<BannerView>("h", AdSize::Banner(), AdPosition::Top);
  std::weak_ptr<BannerView> weakHidden = hidden;  // a view kept by its own handler would never be freed
  hidden->OnAdLoaded.Add([weakHidden] { weakHidden.lock()->Hide(); });
  auto gone = std::make_shared<BannerView>("g", AdSize::Banner(), AdPosition::Bottom);
  gone->OnAdImpressionRecorded.Add([gone, this] {
    rec_.Add("impression");
    gone->Destroy();
  });
  // Paid normally follows the impression, so its absence from the events shows that Destroy inside
  // the impression handler cut off the rest.
  gone->OnAdPaid.Add([this](AdValue) { rec_.Add("paid"); });
  int reloads = 0;
  auto again = std::make_shared<BannerView>("a", AdSize::Banner(), AdPosition::Center);
  std::weak_ptr<BannerView> weakAgain = again;
  again->OnAdLoaded.Add([weakAgain, &reloads] {
    // Loads one and two each start another and the third stops, so reloads ends at 3. One second
    // of frames leaves ample room for three delays of 0.1 seconds.
    if (++reloads < 3) weakAgain.lock()->LoadAd(AdRequest{});
  });
  for (auto& b : {hidden, gone, again}) b->LoadAd(AdRequest{});
  PumpFor(1);
  EXPECT_FALSE(GameObject::Find(hidden->objectPath()));
  EXPECT_TRUE(hidden->IsLoaded());
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"impression"}));
  EXPECT_FALSE(GameObject::Find(gone->objectPath()));
  EXPECT_EQ(reloads, 3);
  EXPECT_TRUE(GameObject::Find(again->objectPath()));
}
