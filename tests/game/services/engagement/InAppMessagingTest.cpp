/*
 * Runs the whole campaign flow against a loopback server: fetch the list, choose a campaign, take
 * its picture from the device or download it, then raise OnCampaignFetched. The fixture serves the
 * list and pictures, counts the requests and keeps each raise in shown_. Tests set up the server,
 * the stored identity and the cache folder first, then call StartMessaging and wait for a raise or
 * a log line. The request counts tell a cached picture from a downloaded one. Preferences and
 * files outlive Restart, which is how later starts are tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"
#include "game/services/engagement/InAppMessaging.h"

using namespace engine;
using testing_support::StepUntil;
namespace fs = std::filesystem;

namespace {

// A PNG whose width tells the picture apart.
std::string Picture(int width) {
  // Only the width varies. It survives encoding, caching and decoding, so a test can tell which
  // picture it got without comparing pixels.
  Bytes b = Texture2D(width, 3, Color32{30, 90, 200, 255}).EncodeToPNG();
  return std::string(b.begin(), b.end());
}

// Every campaign has id 7 unless a test says otherwise, which matters where a test plants a
// different stored id.
nlohmann::json CampaignJson(const std::string& name, const std::string& image, int version, int id = 7) {
  return {{"Id", id}, {"CampaignName", name}, {"CampaignImage", image}, {"Version", version}, {"Action", "IAP"}};
}

class InAppMessagingTest : public testing_support::EngineTest {
 protected:
  InAppMessagingTest() {
    server_.server().Get(InAppMessaging::kListPath, [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      ++listHits_;
      res.status = listStatus_;
      res.set_content(list_, "application/json");
    });
    pictures_.AddTo(server_, "image/png");
    server_.Start();
    PointAtServer();
  }

  // A messaging address takes the place of the base address for the campaign list, so it is
  // emptied here to make sure the list request reaches this server and is counted.
  void PointAtServer() {
    ServerSettings::Current().baseUrl = server_.Url("");
    ServerSettings::Current().messagingUrl.clear();
  }
  // The address has to be set again after the engine restarts and before a component starts.
  // Clearing shown_ keeps WaitShown from succeeding on a raise from the previous start. The
  // server's hit counts are not reset, so they add up over all starts in a test.
  void Restart() {
    RestartEngine();
    PointAtServer();
    shown_.clear();
  }
  // Body and status change under one lock, so a request never sees the new body with the old
  // status.
  void ServeList(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    list_ = std::move(body);
    listStatus_ = status;
  }
  void ServeImage(const std::string& name, std::string bytes) { pictures_.Serve(name, std::move(bytes)); }
  int imageHits() { return pictures_.hits(); }
  int listHits() {
    std::lock_guard<std::mutex> lock(mu_);
    return listHits_;
  }
  std::string ImageUrl(const std::string& name) { return pictures_.Url(name); }
  fs::path Folder() const { return dataDir() / "InAppMessaging"; }

  // The menu's component, started; every raise of the event is kept in shown_.
  InAppMessaging* StartMessaging() {
    // Subscribed before the component exists, so no raise can be missed. The subscription is kept
    // in a member because it has to outlast this call.
    sub_ = InAppMessaging::OnCampaignFetched.Subscribe([this](std::shared_ptr<Texture2D> t, Campaign c) {
      shown_.push_back({std::move(t), std::move(c)});
    });
    auto* m = GameObject::Create("InAppMessaging")->AddComponent<InAppMessaging>();
    Step();
    return m;
  }
  bool WaitShown() {
    return StepUntil(eng(), [this] { return !shown_.empty(); });
  }
  // Runs until the flow has logged `fragment`, then a few frames more for a late raise.
  bool WaitLogged(const std::string& fragment) {
    bool ok = StepUntil(eng(), [&] { return log_->Contains(fragment); });
    Step(5);
    return ok;
  }
  struct Stored {
    bool all;
    std::string name;
    int id, version;
  };
  // The three values are read even when keys are missing, so they mean something only when all is
  // true. One or two keys alone do not count as a stored identity.
  Stored StoredIdentity() {
    return {PlayerPrefs::HasKey("CampaignId") && PlayerPrefs::HasKey("CampaignName") &&
                PlayerPrefs::HasKey("CampaignVersion"),
            PlayerPrefs::GetString("CampaignName"), PlayerPrefs::GetInt("CampaignId"),
            PlayerPrefs::GetInt("CampaignVersion")};
  }

  struct Shown {
    std::shared_ptr<Texture2D> texture;
    Campaign campaign;
  };
  std::vector<Shown> shown_;
  Subscription sub_;
  std::mutex mu_;
  std::string list_ = "[]";
  int listStatus_ = 200;
  int listHits_ = 0;
  testing_support::ServedPictures pictures_;
  // Last, so it stops before the state its handlers touch goes.
  testing_support::LoopbackServer server_;
};

TEST_F(InAppMessagingTest, TheLastCampaignOfTheListIsShownAndItsPictureAndIdentityStored) {
  // Only the last picture is served. The position in the list decides, so "First" and "Second"
  // must be passed over although they are complete campaigns.
  ServeList(nlohmann::json::array({CampaignJson("First", ImageUrl("a.png"), 1, 1),
                                   CampaignJson("Second", ImageUrl("b.png"), 1, 2),
                                   CampaignJson("Third", ImageUrl("c.png"), 4, 3)})
                .dump());
  ServeImage("c.png", Picture(9));
  StartMessaging();
  ASSERT_TRUE(WaitShown()) << log_->Dump();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].campaign.CampaignName, "Third");
  EXPECT_EQ(shown_[0].texture->width(), 9);
  // A request for a picture the server lacks is counted too, so one hit proves that a.png and
  // b.png were never asked for.
  EXPECT_EQ(imageHits(), 1);
  EXPECT_TRUE(log_->Contains("Keys Not Found"));
  EXPECT_TRUE(log_->Contains("No Campaign Found"));

  Stored s = StoredIdentity();
  EXPECT_TRUE(s.all);
  EXPECT_EQ(s.name, "Third");
  EXPECT_EQ(s.id, 3);
  EXPECT_EQ(s.version, 4);
  // Reads the cache file back in binary mode and decodes it, which checks that a usable picture
  // was written under the campaign's name and not just that a file exists.
  auto cached = Texture2D::Decode([&] {
    std::ifstream in(Folder() / "Third.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Bytes(bytes.begin(), bytes.end());
  }());
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->width(), 9);
}

// The cache across starts: the same campaign comes from the file, a new version replaces the
// file and the identity, a file deleted by hand is downloaded again under the same identity.
TEST_F(InAppMessagingTest, TheCacheServesTheSameVersionAndIsReplacedByANewOne) {
  ServeList(nlohmann::json::array({CampaignJson("Spring", ImageUrl("v1.png"), 1)}).dump());
  ServeImage("v1.png", Picture(5));
  StartMessaging();
  ASSERT_TRUE(WaitShown());
  // The baseline for the counts below: the cached start leaves it at 1, the new version makes it 2
  // and the deleted file makes it 3.
  ASSERT_EQ(imageHits(), 1);

  // Same name and version: from the device, no download.
  Restart();
  StartMessaging();
  ASSERT_TRUE(WaitShown()) << log_->Dump();
  EXPECT_EQ(shown_[0].texture->width(), 5);
  EXPECT_EQ(imageHits(), 1);
  EXPECT_TRUE(log_->Contains("Campaign data fetched from user device"));

  // A new version of the same name: the old file goes, the new picture and version are kept.
  Restart();
  // The name stays "Spring" and only the version goes from 1 to 2, so the version alone must make
  // the cached picture stale. The width going from 5 to 11 shows which picture was used.
  ServeList(nlohmann::json::array({CampaignJson("Spring", ImageUrl("v2.png"), 2)}).dump());
  ServeImage("v2.png", Picture(11));
  StartMessaging();
  ASSERT_TRUE(WaitShown()) << log_->Dump();
  EXPECT_EQ(shown_[0].texture->width(), 11);
  EXPECT_EQ(imageHits(), 2);
  EXPECT_TRUE(log_->Contains("meta data is not upto date"));
  EXPECT_TRUE(log_->Contains("File Deleated Successfully"));
  EXPECT_EQ(StoredIdentity().version, 2);
  // Opens the file anew on each call. The cache path depends on the name alone, so the new picture
  // has to replace the old one in the same file.
  auto decoded = [&] {
    std::ifstream in(Folder() / "Spring.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Texture2D::Decode(Bytes(bytes.begin(), bytes.end()));
  };
  ASSERT_TRUE(decoded());
  EXPECT_EQ(decoded()->width(), 11);

  // The picture deleted by hand: downloaded again, the identity left as it was.
  Restart();
  fs::remove(Folder() / "Spring.png");
  // The list still says id 7. If 99 is still there at the end, the download restored just the
  // file, and it also shows that a differing id does not make the campaign a new one.
  PlayerPrefs::SetInt("CampaignId", 99);  // would be overwritten by a fresh store
  PlayerPrefs::Save();
  StartMessaging();
  ASSERT_TRUE(WaitShown()) << log_->Dump();
  EXPECT_EQ(imageHits(), 3);
  EXPECT_TRUE(fs::is_regular_file(Folder() / "Spring.png"));
  EXPECT_TRUE(log_->Contains("SpringFile not Found "));
  EXPECT_EQ(StoredIdentity().id, 99);
  EXPECT_EQ(StoredIdentity().version, 2);
}

TEST_F(InAppMessagingTest, ACachedPictureThatDoesNotDecodeShowsNothing) {
  ServeList(nlohmann::json::array({CampaignJson("Broken", ImageUrl("x.png"), 1)}).dump());
  // A good picture is on offer, so zero hits below mean that the flow does not turn to the server
  // when the cached file fails to decode.
  ServeImage("x.png", Picture(4));
  fs::create_directories(Folder());
  std::ofstream(Folder() / "Broken.png") << "not a picture";
  // Name and version match the served campaign, which is what sends the flow to the file on the
  // device.
  PlayerPrefs::SetInt("CampaignId", 7);
  PlayerPrefs::SetString("CampaignName", "Broken");
  PlayerPrefs::SetInt("CampaignVersion", 1);
  StartMessaging();
  EXPECT_TRUE(WaitLogged("does not decode")) << log_->Dump();
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(imageHits(), 0);
}

TEST_F(InAppMessagingTest, ListsThatNameNoUsableCampaignShowNothing) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    const char* log;  // the line that ends the flow
  };
  // Cases share one data folder and one set of preferences. That works because none of them may
  // store an identity, which is checked after each one.
  const std::vector<Case> cases = {
      {"failed fetch", "[]", 500, nullptr},
      {"empty list", "[]", 200, "Data fetched successfully!"},
      {"not a list", "{\"CampaignName\": 3", 200, "does not read"},
      {"empty name", nlohmann::json::array({CampaignJson("", ImageUrl("p.png"), 1)}).dump(), 200, "Returning...."},
      {"no picture address", nlohmann::json::array({CampaignJson("Quiet", "", 1)}).dump(), 200, "Keys Not Found"},
      {"picture missing on the server", nlohmann::json::array({CampaignJson("Gone", ImageUrl("none.png"), 1)}).dump(),
       200, "did not download"},
      {"name leaving the folder", nlohmann::json::array({CampaignJson("../../evil", ImageUrl("p.png"), 1)}).dump(),
       200, "not a plain file name"},
      {"name with a folder", nlohmann::json::array({CampaignJson("a/b", ImageUrl("p.png"), 1)}).dump(), 200,
       "not a plain file name"},
  };
  ServeImage("p.png", Picture(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ServeList(c.body, c.status);
    // The count runs on across cases, so the wait below compares with the value just before this
    // start and not with zero.
    const int hitsBefore = listHits();
    StartMessaging();
    if (c.log) {
      EXPECT_TRUE(WaitLogged(c.log)) << log_->Dump();
    } else {
      // This case has no log line to wait for. The request reaching the server is the only sign,
      // and the ten frames after it give the response time to be handled.
      StepUntil(eng(), [&] { return listHits() > hitsBefore; });
      Step(10);
    }
    EXPECT_TRUE(shown_.empty());
    EXPECT_FALSE(StoredIdentity().all);
    // From the cache folder, "../../evil" leads to the parent of the data folder. The next check
    // covers a climb of one level only.
    EXPECT_FALSE(fs::exists(dataDir().parent_path() / "evil.png"));
    EXPECT_FALSE(fs::exists(dataDir() / "evil.png"));
  }
  EXPECT_EQ(imageHits(), 1);  // only the one picture the server lacks was asked for
}

TEST_F(InAppMessagingTest, AStoredNameThatIsNotAPlainFileNameDeletesNoFile) {
  // A tampered store must not make the stale-picture clean-up delete outside the cache.
  const fs::path victim = dataDir() / "keep.png";
  std::ofstream(victim) << "x";
  // The stored name differs from "Fresh", so the flow treats the stored campaign as outdated and
  // reaches the clean-up of its picture.
  PlayerPrefs::SetInt("CampaignId", 1);
  PlayerPrefs::SetString("CampaignName", "../keep");
  PlayerPrefs::SetInt("CampaignVersion", 1);
  ServeList(nlohmann::json::array({CampaignJson("Fresh", ImageUrl("f.png"), 1)}).dump());
  ServeImage("f.png", Picture(6));
  StartMessaging();
  ASSERT_TRUE(WaitShown()) << log_->Dump();
  EXPECT_TRUE(fs::exists(victim));
  // Skipping the deletion must not stop the flow: the new campaign is still shown and its identity
  // replaces the stored one.
  EXPECT_EQ(StoredIdentity().name, "Fresh");
}

// The campaign list shipped for the local content server names a picture the server draws.
TEST_F(InAppMessagingTest, TheShippedCampaignIsShownWithThePictureTheLocalServerDraws) {
  ContentServer local(testing_support::SourceAssetsDir() / "server");
  ASSERT_TRUE(local.Start());
  // The base address still points at the fixture's server, so a list request sent to the wrong
  // place would show up in listHits.
  ServerSettings::Current().messagingUrl = local.baseUrl();
  StartMessaging();
  ASSERT_TRUE(WaitShown()) << log_->Dump();
  EXPECT_EQ(shown_[0].campaign.CampaignName, "TrainsimWelcome");
  ASSERT_TRUE(shown_[0].texture);
  // The picture is drawn by the local server, so the test asks only for a real width and fixes no
  // size.
  EXPECT_GT(shown_[0].texture->width(), 0);
  EXPECT_TRUE(fs::is_regular_file(Folder() / "TrainsimWelcome.png"));
  EXPECT_EQ(listHits(), 0);  // everything came from the local server
}

}  // namespace
