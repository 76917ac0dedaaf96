/*
 * Checks the promotion and livery code from the parsing of its records up to the files it leaves
 * on disk. The first tests need no engine: they feed index texts, JSON and pairs of banner records
 * to plain functions. The others share a fixture that starts a content server on a temporary
 * folder, puts its address into the shared server settings and creates the store folders before
 * any service runs. Downloads are routines started on a host component and stepped until a
 * callback sets a result. The outcome is then read from the callbacks, the files, the log or the
 * server's record of posts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"
#include "game/core/files/FileService.h"
#include "game/core/files/StoreAPI.h"
#include "game/core/net/NetworkService.h"
#include "game/services/promotion/DLCService.h"
#include "game/services/promotion/PromotionModels.h"
#include "game/services/promotion/PromotionalBannerService.h"
#include "game/services/promotion/PromotionalManager.h"
#include "game/services/store/GameStore.h"
#include "game/services/store/GameStoreManager.h"

namespace {

namespace fs = std::filesystem;
using kestovarstudio::GameStoreModel::StoreType;
using Store = kestovarstudio::GameStoreModel::Store;

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
// A file that cannot be opened reads as an empty string, so the tests check absence with
// fs::exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// --- Records ---

TEST(ParseTrainIndex, TakesOnlyWholeDecimalNumbersThatFit) {
  // A sign is taken only in front of a digit: "+3" is 3, but "+" alone gives nothing. Blanks, a
  // fraction or trailing letters refuse the whole text, so "2x" does not become 2. 2147483647 is
  // the largest 32-bit signed value; 99999999999 lies beyond it and gives no value instead of
  // wrapping round.
  struct Case {
    const char* text;
    std::optional<std::int32_t> index;
  } cases[] = {{"0", 0},           {"4", 4},          {"+3", 3},          {"-1", -1},         {"abc", std::nullopt},
               {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1.0", std::nullopt},
               {"2x", std::nullopt}, {"+", std::nullopt}, {"99999999999", std::nullopt}, {"2147483647", 2147483647}};
  // The text is printed in quotes so that a failing case with a leading or trailing blank can be
  // told apart.
  for (const Case& c : cases) EXPECT_EQ(ParseTrainIndex(c.text), c.index) << '"' << c.text << '"';
}

TEST(DLCModelResponse, ReadsTheIndexAsTextOrNumberAndLeavesAMissingLiveryAbsent) {
  auto both = nlohmann::json::parse(
                  R"({"locomotive":{"title":"A","thumbnailUrl":"t","bundleUrl":"b","TrainIndex":"2"},
                      "COACH":{"title":"B","TrainIndex":3}})")
                  .get<DLCModelResponse>();
  ASSERT_TRUE(both.locomotive && both.coach);
  // The index is held as text whichever way it was sent: "2" stays as it is and the number 3
  // becomes "3".
  EXPECT_EQ(both.locomotive->TrainIndex, "2");
  EXPECT_EQ(both.coach->TrainIndex, "3");
  EXPECT_EQ(both.coach->title, "B");
  // A livery with nothing but a title still parses, and a coach given as null ends up absent, not
  // as an empty record.
  auto one = nlohmann::json::parse(R"({"locomotive":{"title":"A"},"coach":null})").get<DLCModelResponse>();
  EXPECT_TRUE(one.locomotive);
  EXPECT_FALSE(one.coach);
}

TEST(PromotionalManager, ExpiresOnAnotherIdOrBannerAddressOnly) {
  PromotionalBannerModel cached;
  cached.id = 3;
  cached.PromotionalBanner = "https://host/a.jpg";
  cached.PromotionName = "Old";
  // Each change is a lambda without captures, which converts to the plain function pointer held
  // here. It is applied to a fresh copy of the cached record, so no case sees the change of
  // another. The addresses are compared with regard to letter case: a.jpg against A.jpg counts as
  // a different banner.
  struct Case {
    const char* name;
    void (*change)(PromotionalBannerModel&);
    bool expired;
  } cases[] = {
      {"same", [](PromotionalBannerModel&) {}, false},
      {"texts and name", [](PromotionalBannerModel& m) { m.Heading = "New"; m.PromotionName = "New"; }, false},
      {"id", [](PromotionalBannerModel& m) { m.id = 4; }, true},
      {"address", [](PromotionalBannerModel& m) { m.PromotionalBanner = "https://host/b.jpg"; }, true},
      {"address letter case", [](PromotionalBannerModel& m) { m.PromotionalBanner = "https://host/A.jpg"; }, true},
  };
  for (const Case& c : cases) {
    PromotionalBannerModel fetched = cached;
    c.change(fetched);
    EXPECT_EQ(PromotionalManager::IsModelExpired(cached, fetched), c.expired) << c.name;
  }
}

// --- The services against the local content server ---

class Host : public engine::Component {};

class PromotionServices : public testing_support::EngineTest {
 protected:
  PromotionServices() {
    std::string error;
    if (!server_.Start(0, &error)) ADD_FAILURE() << error;
    // Set after Start, so that the settings carry the address the server is really using.
    engine::ServerSettings::Current().baseUrl = server_.baseUrl();
    host_ = engine::GameObject::Create("Host")->AddComponent<Host>();
    GameStore::CreateDirectory();
  }
  bool Until(const std::function<bool()>& done) { return testing_support::StepUntil(eng(), done); }
  std::string Url(const std::string& path) const { return server_.baseUrl() + path; }
  // The title names the file on disk and the slug the one on the server. Livery("One", type,
  // "one") is fetched from /bundles/one and saved as One, so a test can tell the two names apart.
  Store Livery(const std::string& title, StoreType type, const std::string& slug) {
    Store s;
    s.title = title;
    s.storeType = type;
    s.bundleUrl = Url("/bundles/" + slug);
    s.thumbnailUrl = Url("/thumbs/" + slug + ".png");
    s.TrainIndex = 1;
    return s;
  }
  // Runs the bundle downloads to their end: 1 success, -1 failure.
  int DownloadBundles(DLCService& service, std::vector<Store> stores) {
    // 0 means that neither callback has run. A run that never ends fails the check below and
    // returns 0, which no test accepts as a result.
    int result = 0;
    host_->StartRoutine(service.DownloadAssetBundlesAndSave(stores, [&] { result = 1; }, [&] { result = -1; }));
    EXPECT_TRUE(Until([&] { return result != 0; }));
    return result;
  }

  testing_support::TempDir content_;
  engine::ContentServer server_{content_.path()};
  std::shared_ptr<FileService> files_ = std::make_shared<FileService>();
  std::shared_ptr<NetworkService> network_ = std::make_shared<NetworkService>();
  Host* host_ = nullptr;
};

// The promotion log form: its fields in order, posted to the promotion logger, which the
// server records.
TEST_F(PromotionServices, LogDownloadPostsThePromotionFormInOrder) {
  PromotionalBannerService service(Url("/KVR/PromotionalBanner.php"), "PromotionalContent", files_, network_);
  PromotionalBannerModel model;
  model.PromotionName = "Spring Run";
  model.LocomotiveId = 102;
  model.CoachId = 202;
  host_->StartRoutine(service.LogDownload(model));
  const fs::path posts = content_.path() / engine::ContentServer::kPostLogName;
  // The log file can exist before its line has been written, so the wait asks for content as well.
  ASSERT_TRUE(Until([&] { return fs::exists(posts) && !ReadFile(posts).empty(); }));
  // The whole file is parsed as one JSON value, which works because this test makes a single post.
  // The ordered type is needed for the check of the names: plain nlohmann::json sorts its keys and
  // would lose the order in which the fields were sent.
  auto line = nlohmann::ordered_json::parse(ReadFile(posts));
  // The post goes to the logger script, not to the banner address handed to the constructor.
  EXPECT_EQ(line["path"], "/KVR/Promotional_Banner_Logger.php");
  std::vector<std::string> names;
  for (auto it = line["fields"].begin(); it != line["fields"].end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"promotion_name", "promotion_loco_id", "promotion_coach_id",
                                             "app_Version", "OperatingSystem", "DeviceModel"}));
  EXPECT_EQ(line["fields"]["promotion_name"], "Spring Run");
  // Form fields arrive as text, so the number 202 is compared as "202".
  EXPECT_EQ(line["fields"]["promotion_coach_id"], "202");
}

TEST_F(PromotionServices, SavingNoRecordFailsAndWritesNothing) {
  PromotionalBannerService service("", "PromotionalContent", files_, network_);
  // With the folder in place, a missing file can only come from the missing record and not from a
  // path that could not be written.
  service.CreateRequiredDirectory();
  const std::string path = engine::Application::persistentDataPath() + "/PromotionalContent/record.dat";
  int failed = 0;
  service.SavePromotionalModel(std::nullopt, path, nullptr, [&] { ++failed; });
  // Read straight after the call with no engine step between, so the failure callback has to run
  // before SavePromotionalModel returns.
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(log_->Contains("Promotional Model is null can't able to save"));
}

// Missing files are listed locomotive first, bundles and thumbnails apart; a title that is not
// a plain file name counts as missing (its download then fails).
TEST_F(PromotionServices, ValidateListsWhatIsMissing) {
  DLCService service(files_, network_);
  DLCModelResponse response;
  response.locomotive = DLCModel{"Loco", "", "", "1"};
  response.coach = DLCModel{"Coach", "", "", "abc"};
  // Turns the response into the two store records that the validation below works on, so it has to
  // come first. The coach's "abc" is not a number and its index falls back to 0, while the livery
  // itself is kept.
  service.BuildModel(response, nullptr);
  EXPECT_EQ(service.coachStore().TrainIndex, 0);
  EXPECT_EQ(service.coachStore().storeType, StoreType::CoachTexture);
  // The files are seeded crosswise: Loco has its bundle but no thumbnail, and Coach has its
  // thumbnail but no bundle. The bundle list must then hold just Coach and the thumbnail list just
  // Loco, which shows that the two are checked separately.
  WriteFile(GameStore::GameBundleFolderPath() / "Loco", "bundle");
  WriteFile(GameStore::ThumbnailFolderPath() / "Coach.png", "png");
  std::vector<std::string> bundles, thumbnails;
  bool available = false;
  service.ValidateBundlesInLocalStorage([&] { available = true; },
                                        [&](std::vector<Store> b, std::vector<Store> t) {
                                          for (auto& s : b) bundles.push_back(s.title);
                                          for (auto& s : t) thumbnails.push_back(s.title);
                                        });
  // With something missing, the callback for a complete set must not run as well.
  EXPECT_FALSE(available);
  EXPECT_EQ(bundles, std::vector<std::string>{"Coach"});
  EXPECT_EQ(thumbnails, std::vector<std::string>{"Loco"});

  // Fills the two gaps. The service still holds the records it built, so the check can be repeated
  // without another BuildModel.
  WriteFile(GameStore::GameBundleFolderPath() / "Coach", "bundle");
  WriteFile(GameStore::ThumbnailFolderPath() / "Loco.png", "png");
  service.ValidateBundlesInLocalStorage([&] { available = true; }, nullptr);
  EXPECT_TRUE(available);
}

// The first failing bundle ends the run: the ones before it stay written, the ones after it are
// never asked for, and no partial file is left.
TEST_F(PromotionServices, BundleDownloadsStopAtTheFirstFailure) {
  // Nothing is written for "two", so its request fails. "three" is there, so if Three is missing
  // afterwards the run really stopped and did not merely fail again.
  WriteFile(content_.path() / "bundles" / "one", "first bundle");
  WriteFile(content_.path() / "bundles" / "three", "third bundle");
  DLCService service(files_, network_);
  const int result = DownloadBundles(service, {Livery("One", StoreType::LocomotiveTexture, "one"),
                                               Livery("Two", StoreType::CoachTexture, "two"),
                                               Livery("Three", StoreType::CoachTexture, "three")});
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ReadFile(GameStore::GameBundleFolderPath() / "One"), "first bundle");
  EXPECT_FALSE(fs::exists(GameStore::GameBundleFolderPath() / "Two"));
  EXPECT_FALSE(fs::exists(GameStore::GameBundleFolderPath() / "Three"));
  // Goes through the whole folder because a leftover may carry a name the test cannot predict;
  // trainsim-tmp is the part that marks a partial file.
  for (const auto& entry : fs::directory_iterator(GameStore::GameBundleFolderPath()))
    EXPECT_EQ(entry.path().filename().string().find("trainsim-tmp"), std::string::npos) << entry.path();
}

TEST_F(PromotionServices, TitleThatIsNotAPlainFileNameIsNeverWritten) {
  // The server does have the file, so the failure below comes from the title and not from the
  // request.
  WriteFile(content_.path() / "bundles" / "evil", "bytes");
  DLCService service(files_, network_);
  // An empty path is the answer for a refused title; both a step to the parent folder and a plain
  // slash are enough for that.
  EXPECT_EQ(service.GetBundlePath("../evil"), "");
  EXPECT_EQ(service.GetThumbnailPath("a/b"), "");
  EXPECT_EQ(DownloadBundles(service, {Livery("../evil", StoreType::LocomotiveTexture, "evil")}), -1);
  EXPECT_FALSE(fs::exists(GameStore::KestovarStoreFolderPath() / "evil"));
}

TEST_F(PromotionServices, ThumbnailsAreStoredAsPng) {
  // The server's file is called .png but holds JPEG data. A service that saved the bytes as
  // received would fail the check at the end, so the picture has to be decoded and encoded anew.
  const auto jpg = engine::Texture2D(6, 3).EncodeToJPG();
  WriteFile(content_.path() / "thumbs" / "loco.png", std::string(jpg.begin(), jpg.end()));
  DLCService service(files_, network_);
  int result = 0;
  host_->StartRoutine(service.DownloadThumbnailAndSave({Livery("Loco", StoreType::LocomotiveTexture, "loco")},
                                                       [&] { result = 1; }, [&] { result = -1; }));
  ASSERT_TRUE(Until([&] { return result != 0; }));
  EXPECT_EQ(result, 1);
  const std::string saved = ReadFile(GameStore::ThumbnailFolderPath() / "Loco.png");
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(saved.substr(1, 3), "PNG");
}

// Owned liveries are recorded once per name, in the file and in the store manager's list.
TEST_F(PromotionServices, SaveMetaDataRecordsEachLiveryOnce) {
  // The manager has to exist and have started before the saving, since its lists in memory are
  // checked along with the files.
  auto* manager = engine::GameObject::Create("GameStoreManager")->AddComponent<GameStoreManager>();
  Step(2);
  DLCService service(files_, network_);
  const Store loco = Livery("Loco", StoreType::LocomotiveTexture, "loco");
  const Store coach = Livery("Coach", StoreType::CoachTexture, "coach");
  service.SaveMetaData({loco, coach});
  // Loco is saved a second time. Each list must still hold one entry, so a repeated livery adds
  // nothing to the file or to the manager.
  service.SaveMetaData({loco});
  EXPECT_EQ(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kLocomotiveLiveryList).size(), 1u);
  EXPECT_EQ(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kCoachLiveryList).size(), 1u);
  EXPECT_EQ(manager->locomotiveModel.size(), 1u);
  EXPECT_EQ(manager->coachModel.size(), 1u);
  // The index 1 comes from Livery() and has to survive the change from a store record to a livery
  // record.
  EXPECT_EQ(manager->coachModel[0].trainIndex, 1);
}

}  // namespace
