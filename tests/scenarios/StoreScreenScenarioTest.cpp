#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StoreSceneFixture.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/store/Storeitem.h"
#include "game/core/files/StoreAPI.h"
#include "game/core/ui/ProgressDilouge.h"
#include "game/flow/store/GameStoreDilouge.h"
#include "game/flow/store/RouteSelectionDilougeBox.h"

using engine::GameObject;

namespace {

constexpr int kAnnouncement = 0, kLocomotiveLivery = 1, kCoachLivery = 2, kHorn = 3, kTrackSound = 4;
constexpr int kNoAd = 0, kRewarded = 1, kInterstitial = 2;
constexpr const char* kCards = "Canvas/Selection/DlcData/Cards";
constexpr const char* kDownloadButton = "Canvas/Download/DownloadButton";
constexpr const char* kBack = "Canvas/TopBar/BackButton";
constexpr const char* kAdClose = "AdCanvas/FullScreenAd/CloseButton";

bool ProgressShown() { return GameObject::Find("ProgressDilouge/Popup") != nullptr; }

class StoreScreenScenario : public StoreSceneTest {};

// The interstitial unit never fills; rewarded ads stay until their close button is pressed.
class StoreAdGateScenario : public StoreSceneTest {
 protected:
  StoreAdGateScenario() {
    adProfile_ = R"({"defaults": {"loadDelaySeconds": 0.2, "countdownSeconds": 1, "closeAfterSeconds": null},
                     "units": {"trainsim-interstitial": {"fill": false}}})";
  }
};

// A horn from the catalogue to the applied horn of its locomotive type, and the way back to the
// menu: cards with the last record on top, the download with its toast, label and log post,
// the apply, a second apply that writes nothing, and the card reading "Open" afterwards.
TEST_F(StoreScreenScenario, HornIsDownloadedAppliedAndTheStoreLeftByBack) {
  Serve("/KVR/Horn-Api.php", "[" + Record(1, "HornA", kHorn, kNoAd, ",\"LocomotiveType\":1") + "," +
                                 Record(2, "HornB", kHorn, kNoAd) + "]");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("HornButton"));
  EXPECT_EQ(Ui().backButtonText->text, "Horn");
  GameObject* cards = GameObject::Find(kCards);
  ASSERT_TRUE(cards);
  ASSERT_EQ(cards->transform()->childCount(), 2);
  EXPECT_EQ(cards->transform()->GetChild(0)->gameObject()->name, "HornB") << "the last record on top";
  EXPECT_FALSE(ProgressShown());

  ASSERT_TRUE(OpenCard("HornA"));
  EXPECT_EQ(Ui().downloadDlcScreenUi.details->text, "Publisher : Tester | Size : 1 MB");
  EXPECT_EQ(Label(), "Download");
  ASSERT_TRUE(Press(kDownloadButton));
  EXPECT_TRUE(ProgressShown());
  ASSERT_TRUE(WaitFor([] { return Label() == "Apply Now"; }));
  EXPECT_FALSE(ProgressShown());
  EXPECT_TRUE(ToastPosted("Download completed: HornA. Click 'Apply' to set the horn."));
  EXPECT_TRUE(std::filesystem::exists(BundleFile("HornA")));
  ASSERT_TRUE(WaitFor([&] { return !LogPosts().empty(); }));
  EXPECT_NE(LogPosts()[0].find("Product=HornA&ProductType=Horn"), std::string::npos) << LogPosts()[0];

  ASSERT_TRUE(Press(kDownloadButton));
  EXPECT_EQ(Label(), "Applied");
  EXPECT_TRUE(ToastPosted("Horn applied for Wap5."));
  std::optional<HornSfxModel> horn;
  ASSERT_TRUE(GameStoreManager::Instance->GetActiveHorn(LocomotiveType::Wap5, [&](auto h) { horn = h; }));
  EXPECT_EQ(horn->bundleName, "HornA");

  // Pressed again: already applied, and the list file is left alone.
  const auto list = dataDir() / "HF20260717QPLRXHF.dat";
  const auto written = std::filesystem::last_write_time(list);
  const std::string before = StoreAPI::ReadAll(list.string());
  ASSERT_TRUE(Press(kDownloadButton));
  EXPECT_TRUE(ToastPosted("Horn already applied for HornA."));
  EXPECT_EQ(StoreAPI::ReadAll(list.string()), before);
  EXPECT_EQ(std::filesystem::last_write_time(list), written);

  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Selection); }));
  auto* status = GameObject::Find(std::string(kCards) + "/HornA/Status")->GetComponent<engine::Text>();
  EXPECT_EQ(status->text, "Open");
  // The download screen of a cached, applied horn.
  ASSERT_TRUE(OpenCard("HornA"));
  EXPECT_EQ(Label(), "Applyed");
  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Selection); }));

  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Home); }));
  EXPECT_FALSE(Ui().hornStore->gameObject()->activeSelf()) << "the tab sleeps again";
  EXPECT_EQ(Ui().objectPooling()->queued(), 2) << "the cards went back to the pool";
  ASSERT_TRUE(WaitFor([] { return Ui().backButtonText->text == "DLC Home"; }, 2));
  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return engine::SceneManager::GetActiveScene().buildIndex == 1; }, 5));
}

// A horn whose list file cannot be written (a folder stands in its place): no confirmation, the
// label stays, and the player can try again.
TEST_F(StoreScreenScenario, AHornThatCannotBeSavedShowsNoConfirmation) {
  Serve("/KVR/Horn-Api.php", "[" + Record(1, "HornA", kHorn, kNoAd, ",\"LocomotiveType\":1") + "]");
  std::filesystem::create_directories(dataDir() / "HF20260717QPLRXHF.dat");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("HornButton"));
  ASSERT_TRUE(OpenCard("HornA"));
  ASSERT_TRUE(Press(kDownloadButton));
  ASSERT_TRUE(WaitFor([] { return Label() == "Apply Now"; }));
  ASSERT_TRUE(Press(kDownloadButton));
  EXPECT_EQ(Label(), "Apply Now");
  EXPECT_FALSE(ToastPosted("Horn applied for Wap5."));
  EXPECT_TRUE(GameStoreManager::Instance->horns.empty());
}

// Every catalogue answer that is not a list of records shows the error panel, never a crash;
// back returns home and the next opening asks the server again.
TEST_F(StoreScreenScenario, ACatalogueThatFailsShowsTheErrorPanel) {
  struct Case {
    const char* name;
    const char* body;
    int status;
  };
  const Case cases[] = {
      {"empty list", "[]", 200},
      {"not JSON", "<html>oops</html>", 200},
      {"an object", R"({"title": "HornA"})", 200},
      {"a list of numbers", "[1, 2, 3]", 200},
      {"server error", "[]", 500},
  };
  EnterStore();
  int asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve("/KVR/Horn-Api.php", c.body, c.status);
    ASSERT_TRUE(OpenCatalogue("HornButton"));
    EXPECT_EQ(Requests("/KVR/Horn-Api.php"), ++asked);
    EXPECT_TRUE(GameObject::Find("Canvas/Selection/ErrorScreen"));
    EXPECT_FALSE(GameObject::Find("Canvas/Selection/DlcData"));
    EXPECT_FALSE(ProgressShown());
    ASSERT_TRUE(Press(kBack));
    ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Home); }));
  }
  // No server at all.
  engine::ServerSettings::Current().baseUrl = "http://127.0.0.1:9";
  ASSERT_TRUE(OpenCatalogue("HornButton"));
  EXPECT_TRUE(GameObject::Find("Canvas/Selection/ErrorScreen"));
  EXPECT_FALSE(ProgressShown());
  EXPECT_TRUE(GameStoreUi::Instance) << "the store screen survived every answer";
}

// Back pressed while a card's download screen still fades in acts on the selection screen
// being left, and the store settles on its home screen alone, not on two screens at once.
TEST_F(StoreScreenScenario, BackDuringAScreenSwitchSettlesOnOneScreen) {
  Serve("/KVR/Horn-Api.php", "[" + Record(1, "HornA", kHorn, kNoAd) + "]");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("HornButton"));
  ASSERT_TRUE(Press(std::string(kCards) + "/HornA"));
  Step();
  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Home); }));
  RunFor(1);
  EXPECT_TRUE(Settled(GameStoreScreenState::Home));
  EXPECT_TRUE(GameObject::Find("Canvas/Home"));
  EXPECT_FALSE(GameObject::Find("Canvas/Download")) << "the download screen did not stay up under home";
  EXPECT_FALSE(GameObject::Find("Canvas/Selection"));
  EXPECT_FALSE(Ui().hornStore->gameObject()->activeSelf());
  // The store still works from there.
  ASSERT_TRUE(OpenCatalogue("HornButton"));
  ASSERT_TRUE(OpenCard("HornA"));
}

// The ad gate by ad type: what the player sees and whether the download starts.
TEST_F(StoreAdGateScenario, TheAdGateDownloadsOnlyBehindAWatchedAd) {
  Serve("/KVR/Horn-Api.php", "[" + Record(1, "Plain", kHorn, kNoAd) + "," + Record(2, "Inter", kHorn, kInterstitial) +
                                 "," + Record(3, "Reward", kHorn, kRewarded) + "," + Record(4, "Odd", kHorn, 7) + "]");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("HornButton"));

  // An interstitial that cannot be loaded: a toast, no progress popup, nothing downloaded.
  ASSERT_TRUE(OpenCard("Inter"));
  ASSERT_TRUE(Press(kDownloadButton));
  ASSERT_TRUE(WaitFor([] { return ToastPosted("Ads Not Available."); }));
  EXPECT_FALSE(ProgressShown());
  EXPECT_EQ(Requests("/bundles/Inter"), 0);
  EXPECT_EQ(Label(), "Download");

  // A rewarded ad asks first; watched and closed, the download runs once.
  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Selection); }));
  ASSERT_TRUE(OpenCard("Reward"));
  ASSERT_TRUE(Press(kDownloadButton));
  RunFor(0.5);
  auto* dialog = Popup<GameStoreDilouge>::instance.get();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->heading->text, "Watch Ad to Download Reward");
  EXPECT_EQ(dialog->description->text,
            "To download Reward, you need to watch a short ad. Tap Start Download to begin downloading this DLC "
            "pack.");
  EXPECT_FALSE(dialog->heading->richText);
  EXPECT_FALSE(dialog->description->richText);
  EXPECT_EQ(Requests("/bundles/Reward"), 0) << "nothing before the ad";
  ASSERT_TRUE(Press("GameStoreDilouge/Popup/PrimaryButton"));
  ASSERT_TRUE(WaitFor([] { return GameObject::Find(kAdClose) != nullptr; }));
  ASSERT_TRUE(Press(kAdClose));
  ASSERT_TRUE(WaitFor([] { return Label() == "Apply Now"; }));
  EXPECT_EQ(Requests("/bundles/Reward"), 1);
  RunFor(1);
  EXPECT_FALSE(GameObject::Find("GameStoreDilouge/Popup")) << "the dialog closed for the download";

  // No ad and an ad type the game does not know both download at once.
  for (const char* title : {"Plain", "Odd"}) {
    ASSERT_TRUE(Press(kBack));
    ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Selection); }));
    ASSERT_TRUE(OpenCard(title));
    ASSERT_TRUE(Press(kDownloadButton));
    ASSERT_TRUE(WaitFor([] { return Label() == "Apply Now"; })) << title;
    EXPECT_EQ(Requests(std::string("/bundles/") + title), 1) << title;
  }
}

// Neither ad format fills.
class StoreNoAdsScenario : public StoreSceneTest {
 protected:
  StoreNoAdsScenario() {
    adProfile_ = R"({"defaults": {"loadDelaySeconds": 0.2, "fill": false}})";
  }
};

// A rewarded ad that cannot be had: the toast, nothing downloaded, and the confirmation stays
// open for another try.
TEST_F(StoreNoAdsScenario, AFailedRewardedAdLeavesTheConfirmationOpen) {
  Serve("/KVR/Horn-Api.php", "[" + Record(3, "Reward", kHorn, kRewarded) + "]");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("HornButton"));
  ASSERT_TRUE(OpenCard("Reward"));
  ASSERT_TRUE(Press(kDownloadButton));
  RunFor(0.5);
  ASSERT_TRUE(Press("GameStoreDilouge/Popup/PrimaryButton"));
  ASSERT_TRUE(WaitFor([] { return ToastPosted("Ads Not Available."); }));
  RunFor(1);
  EXPECT_TRUE(GameObject::Find("GameStoreDilouge/Popup"));
  EXPECT_FALSE(ProgressShown());
  EXPECT_EQ(Requests("/bundles/Reward"), 0);
  EXPECT_EQ(Label(), "Download");
}

// A catalogue opened, left, and another one's item downloaded: only the open tab answers, so
// the item downloads once and one result toast shows.
TEST_F(StoreScreenScenario, OnlyTheOpenCatalogueDownloads) {
  Serve("/KVR/Horn-Api.php", "[" + Record(1, "HornA", kHorn, kNoAd) + "]");
  Serve("/KVR/LocomotiveApi.php", "[" + Record(5, "RedLivery", kLocomotiveLivery, kNoAd, ",\"TrainIndex\":2") + "]");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("HornButton"));
  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Home); }));
  ASSERT_TRUE(OpenCatalogue("LocomotiveButton"));
  ASSERT_TRUE(OpenCard("RedLivery"));
  ASSERT_TRUE(Press(kDownloadButton));
  ASSERT_TRUE(WaitFor([] { return Label() == "Downloaded"; }));
  RunFor(1);
  EXPECT_EQ(Requests("/bundles/RedLivery"), 1);
  const std::string done =
      "Download completed: RedLivery. Open Custom Mode, select the locomotive, and start playing.";
  EXPECT_EQ(ToastCount(done), 1);
  ASSERT_EQ(GameStoreManager::Instance->locomotiveModel.size(), 1u);
  EXPECT_EQ(GameStoreManager::Instance->locomotiveModel[0].trainIndex, 2);
  Press(kDownloadButton);
  EXPECT_TRUE(ToastPosted("Already downloaded"));
}

// A livery downloaded again after its bundle was removed is owned once, in the file and in the
// manager's list the livery picker shows; each kind in its own list.
TEST_F(StoreScreenScenario, ALiveryDownloadedTwiceIsOwnedOnce) {
  struct Case {
    const char* endpoint;
    const char* button;
    int storeType;
    const char* list;
    std::vector<LiveryModel> GameStoreManager::*owned;
    const char* toast;
  };
  const Case cases[] = {
      {"/KVR/LocomotiveApi.php", "LocomotiveButton", kLocomotiveLivery, "L250826DMODL",
       &GameStoreManager::locomotiveModel,
       "Download completed: RedLivery. Open Custom Mode, select the locomotive, and start playing."},
      {"/KVR/CoachApi.php", "CoachButton", kCoachLivery, "C250825LMODL", &GameStoreManager::coachModel,
       "Download completed: RedLivery. Open Custom Mode, select the Coach, and start playing."},
  };
  EnterStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Serve(c.endpoint, "[" + Record(5, "RedLivery", c.storeType, kNoAd) + "]");
    for (int visit = 0; visit < 2; ++visit) {
      SCOPED_TRACE(visit);
      android::ToastSink::Clear();
      std::filesystem::remove(BundleFile("RedLivery"));
      engine::SceneManager::LoadScene(game::kStoreSceneName);
      Step(2);
      ASSERT_TRUE(OpenCatalogue(c.button));
      ASSERT_TRUE(OpenCard("RedLivery"));
      EXPECT_EQ(Label(), "Download");
      ASSERT_TRUE(Press(kDownloadButton));
      ASSERT_TRUE(WaitFor([] { return Label() == "Downloaded"; }));
      EXPECT_TRUE(ToastPosted(c.toast));
    }
    EXPECT_EQ((GameStoreManager::Instance.get()->*c.owned).size(), 1u);
    EXPECT_EQ(StoreAPI::LoadData<LiveryModel>(c.list).size(), 1u);
  }
}

// A catalogue longer than the screen: its last card starts below the cards' view, the mouse
// wheel brings it into view where a click opens it, the way back keeps the place, and the
// catalogue opened again starts at its first row.
TEST_F(StoreScreenScenario, ALongCatalogueScrollsToItsLastCard) {
  std::string horns;
  for (int i = 1; i <= 12; ++i) horns += (i > 1 ? "," : "") + Record(i, "Horn" + std::to_string(i), kHorn, kNoAd);
  Serve("/KVR/Horn-Api.php", "[" + horns + "]");
  EnterStore();
  // Twelve thumbnails come over the loopback one after another: give them the time.
  auto open = [this] {
    return Press("Canvas/Home/HornButton") && WaitFor([] { return Settled(GameStoreScreenState::Selection); }, 300);
  };
  ASSERT_TRUE(open());
  Step();
  auto rectOf = [](const std::string& path) {
    auto* rt = dynamic_cast<engine::RectTransform*>(GameObject::Find(path)->transform());
    return rt->screenRect();
  };
  const std::string cards = kCards;
  const engine::Rect view = rectOf("Canvas/Selection/DlcData");
  auto inView = [&](const engine::Rect& r) {
    return r.y >= view.y - 0.5f && r.y + r.height <= view.y + view.height + 0.5f;
  };
  // The first record is the last card, in the fourth row.
  EXPECT_LE(rectOf(cards + "/Horn1").y + rectOf(cards + "/Horn1").height, view.y) << "below the view";
  EXPECT_TRUE(inView(rectOf(cards + "/Horn12")));

  engine::Input::SetMousePosition({view.x + view.width / 2, view.y + view.height / 2});
  engine::Input::AddScroll({0, -30});
  Step();
  const engine::Rect last = rectOf(cards + "/Horn1");
  EXPECT_TRUE(inView(last));
  EXPECT_NEAR(last.y, view.y, 0.5f) << "held at the end, the last row at the bottom";
  ASSERT_TRUE(engine::EventSystem::Click({last.x + last.width / 2, last.y + last.height / 2}));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::DownloadingScreen); }));
  EXPECT_EQ(Storeitem::GetCurrentStore.title, "Horn1");

  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Selection); }));
  EXPECT_TRUE(inView(rectOf(cards + "/Horn1"))) << "back to the same place";
  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Home); }));
  ASSERT_TRUE(open());
  Step();
  const engine::Rect first = rectOf(cards + "/Horn12");
  EXPECT_NEAR(first.y + first.height, view.y + view.height, 0.5f) << "the first row at the top again";
}

// A track sound applied for its coach type, and pressed again once applied.
TEST_F(StoreScreenScenario, TrackSoundIsAppliedForItsCoachType) {
  Serve("/KVR/TrackSound.php", "[" + Record(7, "SoftRails", kTrackSound, kNoAd, ",\"CoachType\":2") + "]");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("TrackSoundButton"));
  ASSERT_TRUE(OpenCard("SoftRails"));
  ASSERT_TRUE(Press(kDownloadButton));
  ASSERT_TRUE(WaitFor([] { return Label() == "Apply Now"; }));
  EXPECT_TRUE(ToastPosted("Download completed: SoftRails. Click 'Apply' to set the tracksound."));
  ASSERT_TRUE(Press(kDownloadButton));
  EXPECT_EQ(Label(), "Applied");
  EXPECT_TRUE(ToastPosted("Track Sound applied for LHB."));
  std::optional<CoachSfxModel> applied;
  ASSERT_TRUE(GameStoreManager::Instance->GetActiveTrackSound(kestovarstudio::Trains::Coach::CoachType::LHB,
                                                              [&](auto r) { applied = r; }));
  EXPECT_EQ(applied->bundleName, "SoftRails");
  ASSERT_TRUE(Press(kDownloadButton));
  EXPECT_TRUE(ToastPosted("Track Sound already applied for SoftRails."));
}

// An announcement pack: "Apply Now" opens the route dialog with nothing picked; the first
// route is saved and applied, and a second route moves the pack there, so the route scene of
// the chosen route finds it applied and the other one no longer does.
TEST_F(StoreScreenScenario, AnAnnouncementPackFollowsTheChosenRoute) {
  Serve("/KVR/Announcement-Api.php", "[" + Record(9, "AyodhyaVoice", kAnnouncement, kNoAd) + "]");
  EnterStore();
  ASSERT_TRUE(OpenCatalogue("AnnouncementButton"));
  ASSERT_TRUE(OpenCard("AyodhyaVoice"));
  ASSERT_TRUE(Press(kDownloadButton));
  ASSERT_TRUE(WaitFor([] { return Label() == "Apply Now"; }));
  EXPECT_TRUE(ToastPosted("Download completed: AyodhyaVoice. Click 'Apply' to set the announcement."));

  ASSERT_TRUE(Press(kDownloadButton));
  RunFor(1);
  auto* box = Popup<RouteSelectionDilougeBox>::instance.get();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->currentRouteSelected, -1);
  EXPECT_FALSE(Press("RouteSelectionDilougeBox/Popup/ApplyButton")) << "Apply is off until a route is picked";
  ASSERT_TRUE(Press("RouteSelectionDilougeBox/Popup/Mumbai"));
  ASSERT_TRUE(Press("RouteSelectionDilougeBox/Popup/ApplyButton"));
  EXPECT_TRUE(ToastPosted("Announcement applyed in Mumbai route"));
  EXPECT_EQ(Label(), "Applyed");
  auto applied = [](const std::string& route) {
    std::optional<TrainSfxModel> found;
    GameStoreManager::Instance->GetActiveStationAnnouncement(route, [&](auto r) { found = r; });
    return found ? found->bundleName : std::string();
  };
  EXPECT_EQ(applied("Mumbai"), "AyodhyaVoice");
  RunFor(1);

  // The download screen again: the pack is applied, and its dialog preselects the applied
  // route; Apply there changes nothing.
  ASSERT_TRUE(Press(kBack));
  ASSERT_TRUE(WaitFor([] { return Settled(GameStoreScreenState::Selection); }));
  ASSERT_TRUE(OpenCard("AyodhyaVoice"));
  EXPECT_EQ(Label(), "Applyed");
  ASSERT_TRUE(Press(kDownloadButton));
  RunFor(1);
  box = Popup<RouteSelectionDilougeBox>::instance.get();
  EXPECT_EQ(box->currentRouteSelected, 1);
  ASSERT_TRUE(Press("RouteSelectionDilougeBox/Popup/ApplyButton"));
  EXPECT_TRUE(ToastPosted("Station announcement already applied to the Mumbai route."));
  RunFor(1);

  ASSERT_TRUE(Press(kDownloadButton));
  RunFor(1);
  ASSERT_TRUE(Press("RouteSelectionDilougeBox/Popup/Ayodhya"));
  ASSERT_TRUE(Press("RouteSelectionDilougeBox/Popup/ApplyButton"));
  EXPECT_TRUE(ToastPosted("Announcement applyed in Ayodhya route"));
  EXPECT_EQ(applied("Ayodhya"), "AyodhyaVoice");
  EXPECT_EQ(applied("Mumbai"), "");
  const auto saved = StoreAPI::LoadData<TrainSfxModel>("ST250829ANMODL");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].routeName, "Ayodhya");
  EXPECT_TRUE(saved[0].isApply);
}

}  // namespace
