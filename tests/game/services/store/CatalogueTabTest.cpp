/*
 * Takes a store tab through its whole path: fetching the catalogue, filling in thumbnails and
 * bundle state, handing the cards to the screen, and downloading a bundle into the cache. The
 * server's answers are files in a content folder, so a test changes an answer by writing or
 * removing a file. Results come back through a recording screen and static events, and the helpers
 * run the engine until one of them reports. A catalogue that loaded is kept for later openings,
 * while a failed one is requested again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StoreFixture.h"
#include "game/services/store/StoreTabs.h"

using namespace engine;
using namespace store_test;
using kestovarstudio::GameStoreModel::Store;

namespace {

class CatalogueTabTest : public StoreTest {
 protected:
  CatalogueTabTest() {
    screen_ = GameObject::Create("Store")->AddComponent<RecordingScreen>();
    tab_ = GameObject::Create("Horns")->AddComponent<HornStoreApi>();
    failSub_ = HornStoreApi::OnStoreDataFaileToFetch.Subscribe([this] { ++failures_; });
    doneSub_ = HornStoreApi::OnDownloadComplete.Subscribe([this](Store s, bool ok) { done_.push_back({s, ok}); });
  }

  void ServeCatalogue(const std::string& body) { WriteFile(Content() / "KVR/Horn-Api.php", body); }
  // Addresses follow from the title: "Fresh" gives /img/Fresh.png and /bundles/Fresh. A test
  // decides whether a download works by writing that file or leaving it out.
  nlohmann::json Item(int id, const std::string& title) {
    return {{"id", id},
            {"title", title},
            {"thumbnailUrl", Url("/img/" + title + ".png")},
            {"bundleUrl", Url("/bundles/" + title)},
            {"storeType", 3}};
  }
  // Opens the tab and runs until it has shown its cards or reported a failure.
  void Open() {
    // Both counts are taken before the fetch, because earlier openings leave their builds and
    // failures behind; the wait is for either to grow. A failed ASSERT leaves just this helper and
    // not the test, so callers check the card count themselves.
    const std::size_t builds = screen_->builds.size();
    const int failures = failures_;
    tab_->FetchHornData();
    ASSERT_TRUE(Until([&] { return screen_->builds.size() > builds || failures_ > failures; }));
  }
  void Download(const Store& item) {
    const std::size_t before = done_.size();
    // Goes through the static start event and not the tab, so it works while the tab is listening.
    // It also needs a completion event, successful or not, or the wait fails.
    GameStoreScreen::OnDownloadStart.Invoke(item);
    ASSERT_TRUE(Until([&] { return done_.size() > before; }));
  }
  // Needs at least one build, since back() on an empty list is undefined. Take the reference again
  // after another Open, which adds a newer build.
  const std::vector<Store>& Cards() { return screen_->builds.back(); }

  RecordingScreen* screen_;
  HornStoreApi* tab_;
  int failures_ = 0;
  std::vector<std::pair<Store, bool>> done_;
  // Declared last and so destroyed first, before the counters and lists that the handlers write
  // to.
  Subscription failSub_, doneSub_;
};

TEST_F(CatalogueTabTest, CatalogueThatCannotBeUsedReportsFailureAndIsAskedForAgain) {
  struct Case {
    const char* name;
    const char* body;  // nullptr: no such file (404)
  };
  const Case cases[] = {
      {"empty list", "[]"}, {"not JSON", "<html>oops</html>"}, {"an object, not a list", R"({"id":1})"},
      {"null", "null"},    {"HTTP error", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // The error code overload tolerates a file that is not there. For the nullptr case nothing is
    // written afterwards, so the request ends in a 404.
    fs::remove(Content() / "KVR/Horn-Api.php", ec);
    if (c.body) ServeCatalogue(c.body);
    const int before = failures_;
    Open();
    EXPECT_EQ(failures_, before + 1);
    // Staying unloaded is what lets the next opening send a new request.
    EXPECT_FALSE(tab_->isLoaded);
  }
  EXPECT_TRUE(screen_->builds.empty());
  // The next opening asks again, and a good answer now shows.
  ServeCatalogue(nlohmann::json::array({Item(1, "A")}).dump());
  Open();
  ASSERT_EQ(screen_->builds.size(), 1u);
  EXPECT_TRUE(tab_->isLoaded);
}

TEST_F(CatalogueTabTest, CardsCarryCachedAndDownloadedThumbnailsAndBundleState) {
  // "Cached" has a JPEG under its .png name and its bundle; "Fresh" must be downloaded;
  // "Broken" is cached but does not decode; "NoImage" has nothing to download.
  WriteFile(GameStore::ThumbnailFolderPath() / "Cached.png", Jpg(5));
  // The cached bundle is named by the bare title, without an extension, and its presence sets the
  // card's bundle state.
  WriteFile(GameStore::GameBundleFolderPath() / "Cached", TextureBundle({"x"}));
  WriteFile(GameStore::ThumbnailFolderPath() / "Broken.png", std::string("not an image"));
  // The widths tell the sources apart: 5 is the cached picture and 7 the one from the server.
  WriteFile(Content() / "img/Fresh.png", Png(7));
  ServeCatalogue(nlohmann::json::array({Item(1, "Cached"), Item(2, "Fresh"), Item(3, "Broken"), Item(4, "NoImage")})
                     .dump());
  Open();
  ASSERT_EQ(screen_->builds.size(), 1u);
  const auto& cards = Cards();
  ASSERT_EQ(cards.size(), 4u);
  ASSERT_NE(cards[0].thumbnail, nullptr);
  EXPECT_EQ(cards[0].thumbnail->width(), 5);
  EXPECT_TRUE(cards[0].hasBundleAvailable);
  ASSERT_NE(cards[1].thumbnail, nullptr);
  EXPECT_EQ(cards[1].thumbnail->width(), 7);
  EXPECT_FALSE(cards[1].hasBundleAvailable);
  EXPECT_EQ(ReadFile(GameStore::ThumbnailFolderPath() / "Fresh.png"), ReadFile(Content() / "img/Fresh.png"));
  EXPECT_EQ(cards[2].thumbnail, nullptr);
  EXPECT_FALSE(cards[2].hasThumbnailAvailable);
  EXPECT_EQ(cards[3].thumbnail, nullptr);
  EXPECT_FALSE(fs::exists(GameStore::ThumbnailFolderPath() / "NoImage.png"));
  // The miss is logged even where the download then succeeds.
  EXPECT_TRUE(log_->Contains("Thumbnail missing → Fresh (expected: "));
}

TEST_F(CatalogueTabTest, SecondOpeningMakesNoRequestAndRetriesMissingThumbnails) {
  ServeCatalogue(nlohmann::json::array({Item(1, "Late")}).dump());
  Open();
  ASSERT_EQ(Cards()[0].thumbnail, nullptr);
  // The catalogue is gone from the server: a second request would fail the tab.
  fs::remove(Content() / "KVR/Horn-Api.php");
  // The picture turns up between the two openings, so a width of 3 on the second one shows that
  // missing thumbnails are tried again without a new catalogue.
  WriteFile(Content() / "img/Late.png", Png(3));
  Open();
  EXPECT_EQ(failures_, 0);
  ASSERT_EQ(screen_->builds.size(), 2u);
  ASSERT_NE(Cards()[0].thumbnail, nullptr);
  EXPECT_EQ(Cards()[0].thumbnail->width(), 3);
}

TEST_F(CatalogueTabTest, DuplicateIdsBothShowButOnlyTheLaterIsLookedUp) {
  // Both bundles are on disk, so a false state on the first card cannot come from an absent file.
  // The lookup by id 5 keeps "Second", and that card gets the state.
  WriteFile(GameStore::GameBundleFolderPath() / "First", TextureBundle({"x"}));
  WriteFile(GameStore::GameBundleFolderPath() / "Second", TextureBundle({"x"}));
  ServeCatalogue(nlohmann::json::array({Item(5, "First"), Item(5, "Second")}).dump());
  Open();
  ASSERT_EQ(Cards().size(), 2u);
  EXPECT_EQ(Cards()[0].title, "First");
  EXPECT_FALSE(Cards()[0].hasBundleAvailable);
  EXPECT_TRUE(Cards()[1].hasBundleAvailable);
}

TEST_F(CatalogueTabTest, OnlyPlainTitlesBecomeFiles) {
  // Joining a folder with an absolute path yields the absolute path itself, so a title like this
  // would leave the store folder if it were used as a file name.
  const std::string escape = (dataDir() / "outside").string();
  WriteFile(Content() / "bundles/payload", TextureBundle({"x"}));
  struct Case {
    std::string title;
    bool downloads;
  };
  const Case cases[] = {{"", false},           {"a/b", false},      {"..", false},  {".", false},
                        {"..\\up", false},     {escape, false},     {"Plain", true}, {"With Spaces", true}};
  ServeCatalogue([&] {
    auto list = nlohmann::json::array();
    int id = 0;
    for (const auto& c : cases) {
      // Ids count up from 1 so that no entry replaces another in the lookup by id.
      auto item = Item(++id, c.title);
      // The entries share one picture and one bundle that both exist, which leaves the title as
      // the one thing that can stop a download.
      item["thumbnailUrl"] = Url("/img/any.png");
      item["bundleUrl"] = Url("/bundles/payload");
      list.push_back(item);
    }
    return list.dump();
  }());
  WriteFile(Content() / "img/any.png", Png(2));
  Open();
  ASSERT_EQ(Cards().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("title \"" + cases[i].title + "\"");
    Download(Cards()[i]);
    EXPECT_EQ(done_.back().second, cases[i].downloads);
    // Thumbnails follow the same rule as bundles: a title refused for one is refused for the
    // other.
    EXPECT_EQ(Cards()[i].thumbnail != nullptr, cases[i].downloads);
  }
  EXPECT_FALSE(fs::exists(dataDir() / "outside"));
  EXPECT_FALSE(fs::exists(GameStore::KestovarStoreFolderPath() / "b"));
  std::vector<std::string> bundles;
  for (const auto& e : fs::directory_iterator(GameStore::GameBundleFolderPath())) bundles.push_back(e.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(bundles.begin(), bundles.end());
  EXPECT_EQ(bundles, (std::vector<std::string>{"Plain", "With Spaces"}));
}

TEST_F(CatalogueTabTest, FailedBundleDownloadsLeaveNoFile) {
  Store noUrl;
  noUrl.title = "NoUrl";
  Store missing;
  missing.title = "Missing";
  missing.bundleUrl = Url("/bundles/none");
  Store refused;
  refused.title = "Refused";
  refused.bundleUrl = "file:///etc/passwd";
  // Three ways to fail: no address at all, a file the server does not have, and an address that is
  // not HTTP. Each must still raise the completion event with the item, because Download waits for
  // it.
  for (const Store& item : {noUrl, missing, refused}) {
    SCOPED_TRACE(item.title);
    Download(item);
    EXPECT_FALSE(done_.back().second);
    EXPECT_EQ(done_.back().first.title, item.title);
    EXPECT_FALSE(GameStore::HasCachedBundle(item.title));
  }
  EXPECT_TRUE(log_->Contains("Bundle url is null"));
}

TEST_F(CatalogueTabTest, DownloadRecreatesDeletedStoreFolders) {
  WriteFile(Content() / "bundles/Horn1", TextureBundle({"x"}));
  // Creates the folders first and deletes them afterwards, so the download meets folders that have
  // vanished since they were set up.
  GameStore::CreateDirectory();
  fs::remove_all(GameStore::KestovarStoreFolderPath());
  Store item;
  item.title = "Horn1";
  item.bundleUrl = Url("/bundles/Horn1");
  Download(item);
  EXPECT_TRUE(done_.back().second);
  EXPECT_TRUE(GameStore::IsDirectoryCreated());
  EXPECT_EQ(ReadFile(GameStore::GameBundleFolderPath() / "Horn1"), ReadFile(Content() / "bundles/Horn1"));
}

// A download that arrived but does not open must not count as downloaded for good: the ride that
// fails on it removes it, the card offers the download again, and that download loads.
TEST_F(CatalogueTabTest, CachedBundleThatDoesNotOpenIsOfferedAgainAndTheNextDownloadLoads) {
  WriteFile(Content() / "bundles/Horn1", TextureBundle({"hornA_start"}));
  WriteFile(GameStore::GameBundleFolderPath() / "Horn1", std::string("PK but not really"));
  ServeCatalogue(nlohmann::json::array({Item(1, "Horn1")}).dump());
  auto ride = [this] {
    // The counters are shared with the callbacks because the routine could outlive this call if
    // the wait gives up; references to locals would then dangle.
    auto loaded = std::make_shared<int>(0), failed = std::make_shared<int>(0);
    std::function<void(NamedAssets<Texture2D>)> ok = [loaded](NamedAssets<Texture2D> assets) {
      // Loading counts as a success if the bundle yields exactly the one expected asset.
      if (assets.size() == 1 && assets[0].first == "hornA_start") ++*loaded;
    };
    tab_->StartRoutine(GameStore::LoadBundle<Texture2D>("Horn1", ok, [failed] { ++*failed; }));
    EXPECT_TRUE(Until([&] { return *loaded + *failed > 0; }));
    return *loaded == 1 && *failed == 0;
  };
  Open();
  ASSERT_EQ(Cards().size(), 1u);
  // The card goes by the presence of the file, so the unreadable bundle still counts as available
  // until a ride tries to open it.
  EXPECT_TRUE(Cards()[0].hasBundleAvailable);

  EXPECT_FALSE(ride());
  EXPECT_FALSE(fs::exists(GameStore::GameBundleFolderPath() / "Horn1"));
  EXPECT_TRUE(log_->Contains("does not open"));

  // The cards shown before are not updated by the failed ride; opening the tab again reads the
  // bundle state anew.
  Open();
  ASSERT_EQ(Cards().size(), 1u);
  EXPECT_FALSE(Cards()[0].hasBundleAvailable);
  Download(Cards()[0]);
  EXPECT_TRUE(done_.back().second);
  EXPECT_TRUE(ride());
  EXPECT_TRUE(fs::exists(GameStore::GameBundleFolderPath() / "Horn1"));
}

TEST_F(CatalogueTabTest, DisabledTabDoesNotDownload) {
  tab_->SetEnabled(false);
  Store item;
  item.title = "X";
  item.bundleUrl = Url("/bundles/X");
  GameStoreScreen::OnDownloadStart.Invoke(item);
  // Steps a fixed number of times, since Download would wait for a completion that must not come
  // here.
  Step(20);
  EXPECT_TRUE(done_.empty());
}

// A server that stops mid-transfer, or never answers.
class StallingServerTest : public CatalogueTabTest {
 protected:
  StallingServerTest() {
    loop_.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // half the promised bytes, then the connection drops
        // The first call writes 500 of the 1000 promised bytes; the next one comes with offset 500
        // and gives up.
        std::string half(500, 'x');
        sink.write(half.data(), half.size());
        return true;
      });
    });
    loop_.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      loop_.Stall(60);
      res.set_content("late", "text/plain");
    });
    loop_.Start();
  }
  testing_support::LoopbackServer loop_;
};

TEST_F(StallingServerTest, DownloadCutShortIsNotCached) {
  Store item;
  item.title = "Cut";
  item.bundleUrl = loop_.Url("/cut");
  Download(item);
  EXPECT_FALSE(done_.back().second);
  EXPECT_FALSE(fs::exists(GameStore::GameBundleFolderPath() / "Cut"));
  // No half-written temporary is left beside it either.
  for (const auto& e : fs::directory_iterator(GameStore::GameBundleFolderPath()))
    ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(StallingServerTest, StalledThumbnailGivesUpAndTheCardsStillShow) {
  // Just the thumbnail address points at the stalling server, so the catalogue itself still
  // arrives.
  auto item = Item(1, "Slow");
  item["thumbnailUrl"] = loop_.Url("/stall");
  ServeCatalogue(nlohmann::json::array({item}).dump());
  // Calls the fetch directly and not through Open, so that the wait below can have its own limit
  // of 40.
  tab_->FetchHornData();
  // Well past the thumbnail time-out, well before the request's own stall guard.
  ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !screen_->builds.empty(); }, 40));
  EXPECT_EQ(Cards()[0].thumbnail, nullptr);
  EXPECT_FALSE(fs::exists(GameStore::ThumbnailFolderPath() / "Slow.png"));
}

}  // namespace
