/*
 * Checks how the promotion banner gets its picture: the controller fetches a record naming an
 * event and a picture address, then loads the event's file from the Promotion folder or downloads
 * and saves it there. The fixture serves record and pictures from a loopback server and counts
 * requests for both, so tests can tell cache from download. Most tests set the record first, start
 * a controller and step frames until a picture or log line appears. The last one calls PromoBanner
 * directly, with no controller or server traffic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ServerSettings.h"
#include "game/core/files/FileService.h"
#include "game/core/net/NetworkService.h"
#include "game/services/engagement/PromoBanner.h"
#include "game/services/engagement/PromotionBannerController.h"

using namespace engine;
using testing_support::StepUntil;
namespace fs = std::filesystem;

namespace {

std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A picture whose size tells the event apart.
std::string Picture(int width, bool png = false) {
  // The width identifies the picture because it survives lossy JPEG encoding, while exact pixel
  // values would not.
  Texture2D t(width, 4, Color32{200, 40, 40, 255});
  return ToString(png ? t.EncodeToPNG() : t.EncodeToJPG());
}

class PromotionBannerTest : public testing_support::EngineTest {
 protected:
  PromotionBannerTest() {
    server_.server().Get(PromotionBannerController::kEndPointPath,
                         [this](const httplib::Request&, httplib::Response& res) {
                           std::lock_guard<std::mutex> lock(mu_);
                           ++recordHits_;
                           res.status = recordStatus_;
                           res.set_content(record_, "application/json");
                         });
    pictures_.AddTo(server_, "image/jpeg");
    server_.Start();
    ServerSettings::Current().baseUrl = server_.Url("");
  }

  // Record and status are swapped under one lock, so a request gets a matching pair. A failing
  // status can be combined with a perfectly good record.
  void ServeRecord(const std::string& eventName, const std::string& imageUrl, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    record_ = nlohmann::json{{"EventName", eventName}, {"ImageUrl", imageUrl}}.dump();
    recordStatus_ = status;
  }
  void ServeImage(const std::string& name, std::string bytes) { pictures_.Serve(name, std::move(bytes)); }
  int imageHits() { return pictures_.hits(); }
  int recordHits() {
    std::lock_guard<std::mutex> lock(mu_);
    return recordHits_;
  }
  std::string ImageUrl(const std::string& name) { return pictures_.Url(name); }

  fs::path Folder() const { return dataDir() / "Promotion"; }

  // A controller as the boot scene makes it, run until it has a picture (or for a while).
  PromotionBannerController* StartController() {
    auto* c = GameObject::Create("PromotionBannerController")->AddComponent<PromotionBannerController>();
    // One frame lets the controller start. By then the cache folder exists and the endpoint is
    // set, but the record still has to come over HTTP, so tests wait separately for the picture.
    Step();
    return c;
  }
  // Returns false if no picture was set before the wait gave up, so callers assert on the result
  // before using the banner.
  bool WaitForPicture(PromotionBannerController* c) {
    return StepUntil(eng(), [c] { return c->GetPromoBanner() != nullptr; });
  }

  std::mutex mu_;
  std::string record_ = "{}";
  int recordStatus_ = 200;
  int recordHits_ = 0;
  testing_support::ServedPictures pictures_;
  // Last, so it stops before the state its handlers touch goes.
  testing_support::LoopbackServer server_;
};

TEST_F(PromotionBannerTest, FirstStartDownloadsTheEventPictureAndCachesIt) {
  ServerSettings::Current().baseUrl = server_.Url("");
  ServeRecord("Spring", ImageUrl("spring.jpg"));
  ServeImage("spring.jpg", Picture(8));
  // Makes sure the folder is not there beforehand, so that finding it after the start shows the
  // controller created it.
  ASSERT_FALSE(fs::exists(Folder()));

  PromotionBannerController* c = StartController();
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_TRUE(log_->Contains("Path " + Folder().string())) << log_->Dump();
  // The endpoint is built from the base address when the controller starts, so a test has to set
  // that address first, also after each engine restart.
  EXPECT_EQ(c->endPoint, server_.Url(PromotionBannerController::kEndPointPath));
  ASSERT_TRUE(WaitForPicture(c));
  EXPECT_EQ(c->GetPromoBanner()->width(), 8);
  EXPECT_EQ(imageHits(), 1);

  // Written as JPEG under the event's name, readable as the same picture.
  ASSERT_TRUE(fs::is_regular_file(Folder() / "Spring.jpg"));
  std::ifstream in(Folder() / "Spring.jpg", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Guards the two index reads that follow. FF D8 is the marker that opens every JPEG file.
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  auto decoded = Texture2D::Decode(Bytes(bytes.begin(), bytes.end()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 8);
}

TEST_F(PromotionBannerTest, LaterStartsUseTheCacheAndANewEventDownloadsAgain) {
  ServeRecord("Spring", ImageUrl("spring.png"));
  // The download is a PNG this time, yet it is cached as Spring.jpg, so the next start must find
  // and read it under that name.
  ServeImage("spring.png", Picture(8, /*png=*/true));
  ASSERT_TRUE(WaitForPicture(StartController()));
  ASSERT_EQ(imageHits(), 1);

  // Same event: the cached file, no download.
  RestartEngine();
  ServerSettings::Current().baseUrl = server_.Url("");
  PromotionBannerController* again = StartController();
  ASSERT_TRUE(WaitForPicture(again));
  EXPECT_EQ(again->GetPromoBanner()->width(), 8);
  EXPECT_EQ(imageHits(), 1);

  // A new event: its picture is downloaded beside the old one, which stays.
  RestartEngine();
  ServerSettings::Current().baseUrl = server_.Url("");
  // The cache is keyed by event name. "Summer" has no file yet, so it is downloaded, and nothing
  // removes Spring.jpg.
  ServeRecord("Summer", ImageUrl("summer.jpg"));
  ServeImage("summer.jpg", Picture(12));
  PromotionBannerController* next = StartController();
  ASSERT_TRUE(WaitForPicture(next));
  EXPECT_EQ(next->GetPromoBanner()->width(), 12);
  EXPECT_EQ(imageHits(), 2);
  EXPECT_TRUE(fs::is_regular_file(Folder() / "Spring.jpg"));
  EXPECT_TRUE(fs::is_regular_file(Folder() / "Summer.jpg"));
}

TEST_F(PromotionBannerTest, ARecordThatNamesNoUsablePictureSetsNothing) {
  struct Case {
    const char* name;
    std::string eventName;
    std::string imageUrl;  // "" or an image name on the test server
    const char* log;
  };
  // The failure line ends with the event name, so an empty name leaves just "Failed To Load " with
  // its trailing space.
  const Case cases[] = {
      {"no picture address", "Spring", "", "Failed To Load Spring"},
      {"no event name", "", "spring.jpg", "Failed To Load "},
      {"a name that climbs out of the folder", "../escaped", "spring.jpg", "not a plain file name"},
      {"a name with a folder", "sub/evil", "spring.jpg", "not a plain file name"},
      {"a dot-dot name", "..", "spring.jpg", "not a plain file name"},
  };
  ServeImage("spring.jpg", Picture(8));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Without this, the second case would already be satisfied by the first one's "Failed To Load
    // Spring", which contains its shorter text.
    log_->Clear();
    // An empty address has to stay empty. Passing it through ImageUrl would turn it into a real
    // address on the test server.
    ServeRecord(k.eventName, k.imageUrl.empty() ? "" : ImageUrl(k.imageUrl));
    PromotionBannerController* c = StartController();
    ASSERT_TRUE(StepUntil(eng(), [&] { return log_->Contains(k.log); })) << log_->Dump();
    // A few more frames give a picture set late the chance to show up before the checks.
    Step(3);
    EXPECT_EQ(c->GetPromoBanner(), nullptr);
    EXPECT_EQ(imageHits(), 0);
    // A second controller does not survive beside a living one, so this one has to be gone, with a
    // frame to finish the destruction, before the next case starts its own.
    Destroy(c->gameObject());
    Step();
  }
  // "../escaped" seen from the Promotion folder would land here, and "sub/evil" would need the
  // folder checked next.
  EXPECT_FALSE(fs::exists(dataDir() / "escaped.jpg"));
  EXPECT_FALSE(fs::exists(Folder() / "sub"));
  EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(PromotionBannerTest, AFailedRecordFetchLogsTheErrorAndSetsNothing) {
  // The body is a complete record, so only the 503 status can make the fetch fail. Zero picture
  // requests show that the body was not used.
  ServeRecord("Spring", ImageUrl("spring.jpg"), 503);
  ServeImage("spring.jpg", Picture(8));
  PromotionBannerController* c = StartController();
  ASSERT_TRUE(StepUntil(eng(), [&] { return log_->Contains("Failed HTTP"); })) << log_->Dump();
  EXPECT_EQ(c->GetPromoBanner(), nullptr);
  EXPECT_EQ(imageHits(), 0);
}

TEST_F(PromotionBannerTest, PicturesThatDoNotDecodeLeaveThePictureNone) {
  // Starts like a JPEG, so a look at the first bytes is not enough to reject it; decoding has to
  // fail. The space after the last escape also ends it, since a hex escape takes in every hex
  // digit that follows.
  ServeImage("broken.jpg", "\xFF\xD8\xFF not really a jpeg");
  // A broken download: the failure callback, no texture and no cache file.
  {
    // With no picture address in the record, the controller downloads nothing itself. The one
    // picture request in this block comes from the direct call below.
    ServeRecord("Other", "");
    PromotionBannerController* c = StartController();
    PromoBanner* banner = c->GetPromoBannerService();
    ASSERT_NE(banner, nullptr);
    bool failed = false, received = false;
    // The callbacks write to locals by reference, so the routine has to finish within this block,
    // which the wait below sees to.
    c->StartRoutine(banner->DownloadAndSavePromotionBanner(
        PromoBannerModel{"Broken", ImageUrl("broken.jpg")}, [&](std::shared_ptr<Texture2D>) { received = true; },
        [&] { failed = true; }));
    ASSERT_TRUE(StepUntil(eng(), [&] { return failed || received; }));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(received);
    EXPECT_FALSE(fs::exists(Folder() / "Broken.jpg"));
    Destroy(c->gameObject());
    Step();
  }
  // A broken cache file (cut short on disk): it is read from the cache, fails, and nothing is
  // set. The controller hears the record first, so by this subscriber's turn it has decided.
  {
    // The temporary stream closes at the end of the statement, so both bytes are on disk before
    // the controller looks. The folder is already there from the first block.
    std::ofstream(Folder() / "Cut.jpg", std::ios::binary) << "\xFF\xD8";
    // The record carries a working address, so a fallback to downloading would be possible. The
    // count staying at the first block's 1 shows that a broken cache file does not cause one.
    ServeRecord("Cut", ImageUrl("broken.jpg"));
    PromotionBannerController* c = StartController();
    bool heard = false;
    Subscription sub = c->GetPromoBannerService()->OnSuccess.Subscribe([&](PromoBannerModel) { heard = true; });
    ASSERT_TRUE(StepUntil(eng(), [&] { return heard; }));
    Step(3);
    EXPECT_EQ(c->GetPromoBanner(), nullptr);
    EXPECT_EQ(imageHits(), 1);
  }
}

TEST_F(PromotionBannerTest, ASecondBootSceneMakesNoSecondControllerOrFetch) {
  ServeRecord("Spring", ImageUrl("spring.jpg"));
  ServeImage("spring.jpg", Picture(8));
  PromotionBannerController* first = StartController();
  ASSERT_TRUE(WaitForPicture(first));
  auto* copyObject = GameObject::Create("PromotionBannerController");
  // Held as a Ref because the duplicate is destroyed during the next frames: a Ref then tests
  // false, while a raw pointer would dangle.
  Ref<PromotionBannerController> copy = copyObject->AddComponent<PromotionBannerController>();
  Step(5);
  EXPECT_FALSE(copy);
  EXPECT_EQ(PromotionBannerController::Instance.get(), first);
  // The count covers both controllers, so the duplicate must go before it sends a record request
  // of its own.
  EXPECT_EQ(recordHits(), 1);
  EXPECT_EQ(imageHits(), 1);
}

TEST_F(PromotionBannerTest, CacheLookupMatchesTheNameIgnoringCaseButLoadsOnlyTheExactFile) {
  // No record is fetched here, so the endpoint is never used. Constructing the object is enough to
  // create the cache folder, as the next line checks.
  auto banner = std::make_shared<PromoBanner>("unused", std::make_shared<NetworkService>(),
                                              std::make_shared<FileService>());
  ASSERT_TRUE(fs::is_directory(Folder()));
  EXPECT_TRUE(banner->IsExpired(std::nullopt));
  EXPECT_TRUE(banner->IsExpired(PromoBannerModel{"Spring", "x"}));  // an empty folder
  EXPECT_FALSE(banner->IsAvailable(std::nullopt));

  // The content is no picture, which does not matter: both lookups go by file name and never
  // decode.
  std::ofstream(Folder() / "SPRING.jpg") << "x";
  std::ofstream(Folder() / "Autumn.png") << "x";
  struct Case {
    const char* eventName;
    bool expired;
    bool available;
  };
  // IsExpired compares names ignoring case, so "Spring" matches SPRING.jpg and is not expired, but
  // IsAvailable needs the exact file Spring.jpg and says no. "../Promotion/SPRING" would lead back
  // to an existing file, yet both treat it as absent.
  const Case cases[] = {
      {"SPRING", false, true},
      {"Spring", false, false},  // matched ignoring case, but no such file on this file system
      {"Autumn", true, false},   // only ".jpg" files count
      {"Winter", true, false},
      {"../Promotion/SPRING", true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.eventName);
    PromoBannerModel m{k.eventName, "x"};
    EXPECT_EQ(banner->IsExpired(m), k.expired);
    EXPECT_EQ(banner->IsAvailable(m), k.available);
  }

  bool failed = false;
  // The failure callback runs before the call returns, so no frame is needed. The success callback
  // is left empty because a missing file never reaches it.
  banner->LoadTextureFromCache(PromoBannerModel{"Winter", "x"}, {}, [&] { failed = true; });
  EXPECT_TRUE(failed);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Banner is not available at " + (Folder() / "Winter.jpg").string()));
}

}  // namespace
