/*
 * Drives the store screen from opening a catalogue to applying a pack, with the cached copy of
 * that pack damaged beforehand. SetUp builds the scene and puts a good horn bundle and its
 * catalogue where the test server finds them. Each test then writes a broken file into the local
 * bundle cache, opens the first card and applies. The outcome is read from the button label, the
 * card status, the posted toasts, the cache and the saved lists, which must all agree that nothing
 * was applied. Screen changes and downloads take time and are waited for with Until, while an
 * apply is checked straight after the press.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "../../services/store/StoreFixture.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuild.h"
#include "game/core/files/StoreAPI.h"
#include "game/driving/audio/SoundPacks.h"
#include "game/flow/store/GameStoreUi.h"
#include "game/services/store/GameStoreManager.h"
#include "sdk/android/ToastSink.h"

using namespace engine;
using namespace store_test;
using kestovarstudio::GameStoreModel::StoreType;

namespace {

// Used as catalogue title, bundle URL and cache file name alike, so the three have to stay the
// same.
constexpr const char* kHorn = "DeepHorn";

// The store screen with just what the apply path touches: the three sound tabs, the card pool
// and the download screen's button (no screens to fade, no popups), and the app-wide list keeper.
class StoreApplyTest : public StoreTest {
 protected:
  void SetUp() override {
    // The posted toasts are shared by the whole process; without this, Toasted could find one from
    // an earlier test.
    android::ToastSink::Clear();
    SceneManager::AddToBuild("Store", [] {
      GameObject::Create("GameStoreManager")->AddComponent<GameStoreManager>();
      GameObject* canvas = ui::MakeCanvas("Canvas");
      auto* store = GameObject::Create("GameStoreUi")->AddComponent<GameStoreUi>();
      store->prefab = Prefab("Card", [] {
        GameObject* root = ui::MakeRect("Card", nullptr);
        auto* card = root->AddComponent<DLCComponent>();
        card->storeItem = root->AddComponent<Button>();
        card->statusText = ui::MakeLabel("Status", root);
        return root;
      });
      store->parent = ui::MakeRect("Cards", canvas)->transform();
      store->downloadDlcScreenUi.downloadButton = ui::MakeButton("DownloadButton", canvas, {});
      store->downloadDlcScreenUi.downloadBtnText = ui::MakeLabel("Label", canvas);
      store->hornStore = Tab<HornStoreApi>("HornStoreApi");
      store->trackSound = Tab<TrackSoundApi>("TrackSoundApi");
      store->stationAnnouncement = Tab<StationAnnouncement>("StationAnnouncement");
    });
    SceneManager::LoadScene("Store");
    Step();
    // Ui() and the tests dereference these instances without checking, so SetUp stops here if
    // either is missing.
    ASSERT_TRUE(GameStoreUi::Instance);
    ASSERT_TRUE(GameStoreManager::Instance);

    const auto clip = AudioClip::Create("horn_start", 800, 1, 8000);
    // This is the server's intact copy, kept apart from the local cache, so a new download can
    // succeed after the damaged cached file is gone.
    WriteFile(Content() / "bundles" / kHorn,
              BuildBundle({{"horn_start", AssetKind::Audio, "horn_start.wav", game::driving::EncodeWav(*clip)}}));
    Serve(HornStoreApi::kEndPoint, kHorn, StoreType::Horn);
  }

  template <class T>
  static Ref<T> Tab(const std::string& name) {
    GameObject* tab = GameObject::Create(name);
    auto* component = tab->AddComponent<T>();
    tab->SetActive(false);
    return component;
  }
  // The catalogue at `endPoint`: one pack for the Wdg, the ICF coach or any route, without an ad.
  void Serve(const std::string& endPoint, const std::string& title, StoreType type) {
    nlohmann::json item = {{"id", 1},
                           {"title", title},
                           {"bundleUrl", Url("/bundles/" + title)},
                           {"storeType", static_cast<int>(type)},
                           {"adType", 0},
                           {"LocomotiveType", "Wdg"},
                           {"CoachType", "ICF"}};
    // The first character is dropped as the leading slash; with it the path would be absolute and
    // would replace Content() instead of extending it. json::array makes the catalogue a list even
    // with a single item.
    WriteFile(Content() / endPoint.substr(1), nlohmann::json::array({item}).dump());
  }
  // Opens a catalogue by its home button's call and the first card's download screen.
  void OpenFirstCard(void (GameStoreUi::*open)()) {
    (Ui().*open)();
    // A failed ASSERT only returns from this helper, so the calling test carries on with its own
    // checks.
    ASSERT_TRUE(Until([] { return Ui().gameStoreScreenState == GameStoreScreenState::Selection; }));
    ASSERT_EQ(Ui().components.size(), 1u);
    // Goes through the button's own click event, so the card's wiring is exercised too.
    Ui().components[0]->storeItem->onClick.Invoke();
    ASSERT_TRUE(Until([] { return Ui().gameStoreScreenState == GameStoreScreenState::DownloadingScreen; }));
  }

  static GameStoreUi& Ui() { return *GameStoreUi::Instance; }
  static std::string Label() { return Ui().downloadDlcScreenUi.downloadBtnText->text; }
  static std::string CardStatus() { return Ui().components.at(0)->statusText->text; }
  // Compares the full text against every toast posted since SetUp, so a check that a toast is
  // absent must come before the step that posts it.
  static bool Toasted(const std::string& text) {
    for (const auto& t : android::ToastSink::Posted())
      if (t.text == text) return true;
    return false;
  }
  // An apply answers within the press: the screen never shows one still in doubt.
  static void PressAction() { Ui().downloadDlcScreenUi.downloadButton->onClick.Invoke(); }
  static bool Saved(const char* list) { return StoreAPI::isFileAvailable(list); }
  std::vector<HornSfxModel> SavedHorns() const {
    // No file means that nothing has been applied yet, which is reported as an empty list without
    // trying to load it.
    if (!StoreAPI::isFileAvailable(GameStoreManager::kHornList)) return {};
    return StoreAPI::LoadData<HornSfxModel>(GameStoreManager::kHornList);
  }
};

// A cached horn pack that does not open must not be reported applied: the apply writes nothing,
// the damaged copy goes, the item offers its download again, and the pack it downloads applies.
TEST_F(StoreApplyTest, CorruptCachedHornIsNotAppliedAndApplyAfterItsNewDownloadSucceeds) {
  // The text begins with the two letters that open a zip file but has no archive behind them, so
  // the file is present and yet cannot be opened.
  WriteFile(GameStore::GameBundleFolderPath() / kHorn, std::string("PK but not really"));
  OpenFirstCard(&GameStoreUi::OpenHornStore);
  // The status goes by the presence of the cached file, so the damage does not show until the
  // apply.
  EXPECT_EQ(CardStatus(), "Open");
  ASSERT_EQ(Label(), "Apply");

  PressAction();
  EXPECT_EQ(Label(), "Download");
  EXPECT_TRUE(Toasted(std::string("Download Failed ") + kHorn));
  EXPECT_FALSE(Toasted("Horn applied for Wdg."));
  EXPECT_TRUE(SavedHorns().empty()) << "nothing was applied";
  EXPECT_TRUE(GameStoreManager::Instance->horns.empty());
  // Removing the file is what turns the label and the card back to Download; if it stayed, the
  // next visit would offer Apply again.
  EXPECT_FALSE(GameStore::HasCachedBundle(kHorn));
  Ui().Back();
  ASSERT_TRUE(Until([] { return Ui().gameStoreScreenState == GameStoreScreenState::Selection; }));
  EXPECT_EQ(CardStatus(), "Download") << "the card offers the download again";

  Ui().components[0]->storeItem->onClick.Invoke();
  ASSERT_TRUE(Until([] { return Ui().gameStoreScreenState == GameStoreScreenState::DownloadingScreen; }));
  ASSERT_EQ(Label(), "Download");
  PressAction();
  // The label is Apply Now right after a download, but Apply when the pack was already cached on
  // opening.
  ASSERT_TRUE(Until([] { return Label() == "Apply Now"; }));
  EXPECT_TRUE(GameStore::HasCachedBundle(kHorn));
  PressAction();
  EXPECT_TRUE(Toasted("Horn applied for Wdg."));
  EXPECT_EQ(Label(), "Applied");
  const auto horns = SavedHorns();
  ASSERT_EQ(horns.size(), 1u);
  EXPECT_EQ(horns[0].bundleName, kHorn);
  EXPECT_EQ(horns[0].locomotiveType, LocomotiveType::Wdg);
  EXPECT_TRUE(horns[0].isApply);
  // The manager's list in memory has to match the list saved to disk.
  EXPECT_EQ(GameStoreManager::Instance->horns.size(), 1u);
}

// The other packs the store applies take the same check, each with its own failure texts; an
// announcement pack must not even gain its route record.
TEST_F(StoreApplyTest, CorruptCachedTrackSoundOrAnnouncementIsNotApplied) {
  struct Case {
    const char* title;
    const char* endPoint;
    StoreType type;
    void (GameStoreUi::*open)();
    const char* list;
    const char* failureToast;
    const char* successToast;
  };
  // The track sound failure names the pack, while the announcement failure names the route, so
  // each case carries its own texts.
  const Case cases[] = {
      {"RailClack", TrackSoundApi::kEndPoint, StoreType::TrackSound, &GameStoreUi::OpenTrackSound,
       GameStoreManager::kTrackSoundList, "Download Failed RailClack", "Track Sound applied for ICF."},
      {"StationCalls", StationAnnouncement::kEndPoint, StoreType::StationAnnouncement,
       &GameStoreUi::OpenStationAnnouncementStore, GameStoreManager::kStationAnnouncementList,
       "Announcement could not be applied to Ayodhya route", "Announcement applyed in Ayodhya route"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // SetUp serves only the horn catalogue, so each case must publish its own before opening its
    // tab.
    Serve(c.endPoint, c.title, c.type);
    WriteFile(GameStore::GameBundleFolderPath() / c.title, std::string("PK but not really"));
    OpenFirstCard(c.open);
    ASSERT_EQ(Label(), "Apply");
    // An announcement is applied to a route, so the chosen route is handed over directly here
    // where the other pack presses the button.
    if (c.type == StoreType::StationAnnouncement) Ui().RouteSelected("Ayodhya", Storeitem::GetCurrentStore);
    else PressAction();
    EXPECT_EQ(Label(), "Download");
    EXPECT_TRUE(Toasted(c.failureToast));
    EXPECT_FALSE(Toasted(c.successToast));
    // Neither case ever applies successfully, so the list file must not exist at all, not even
    // with an empty or partial record.
    EXPECT_FALSE(Saved(c.list)) << "nothing was recorded";
    EXPECT_FALSE(GameStore::HasCachedBundle(c.title));
    Ui().Back();
    ASSERT_TRUE(Until([] { return Ui().gameStoreScreenState == GameStoreScreenState::Selection; }));
    EXPECT_EQ(CardStatus(), "Download");
    // Back to Home, because the next case opens its catalogue from there.
    Ui().Back();
    ASSERT_TRUE(Until([] { return Ui().gameStoreScreenState == GameStoreScreenState::Home; }));
  }
}

}  // namespace
