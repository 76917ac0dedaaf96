// The content server as the store's server: folders served as one, its own base address filled
// into the documents, the promoted-liveries query and the impression count.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerStartup.h"

using engine::ContentServer;
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// return. Binary mode keeps the bytes exactly as given.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The log holds one JSON document per line. A log that does not exist gives an empty list, and a
// malformed line throws, which fails the test.
std::vector<json> LoggedLines(const fs::path& file) {
  std::vector<json> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(json::parse(line));
  return lines;
}

// Two folders: `own` (hand-written documents, the POST log) and `made` (a generated store).
class StoreServerTest : public ::testing::Test {
 protected:
  StoreServerTest()
      : own_(dir_.path() / "own"), made_(dir_.path() / "made"), server_({own_, made_, dir_.path() / "none"}) {
    // The same path goes into both folders with different bodies, so a reply shows which folder it
    // came from.
    WriteText(own_ / "KVR" / "AdSwitches.php", R"({"from":"own"})");
    WriteText(made_ / "KVR" / "AdSwitches.php", R"({"from":"made"})");
    WriteText(made_ / "KVR" / "LocomotiveApi.php", R"([
      {"id":101,"title":"Red","thumbnailUrl":"@BASE_URL@/t/red.png","bundleUrl":"@BASE_URL@/b/red","TrainIndex":0},
      {"id":102,"title":"Blue","thumbnailUrl":"@BASE_URL@/t/blue.png","bundleUrl":"@BASE_URL@/b/blue","TrainIndex":1}])");
    // Hand-written members in another case are found as the game's reader finds them.
    WriteText(
        made_ / "KVR" / "CoachApi.php",
        R"([{"ID":202,"Title":"Gold","thumbnailurl":"@BASE_URL@/t/gold.png","BundleUrl":"@BASE_URL@/b/gold","trainindex":"4"}])");
    WriteText(made_ / "KVR" / "Store" / "Thumbnails" / "red.png", "\x89PNG @BASE_URL@ stays as it is");
    WriteText(made_ / "KVR" / "Promotion.json", R"({"banner":"@BASE_URL@/p.jpg","again":"@BASE_URL@"})");
    std::string error;
    // Port 0 lets the system pick a free port, so the base address can only be read after Start.
    // EXPECT is used because ASSERT cannot return from a constructor.
    EXPECT_TRUE(server_.Start(0, &error)) << error;
    base_ = server_.baseUrl();
  }

  // The result is false when no reply arrived, so it has to be tested before its status or body is
  // read.
  httplib::Result Get(const std::string& path) {
    httplib::Client c("127.0.0.1", server_.port());
    return c.Get(path.c_str());
  }

  // Members are built in this order and destroyed in reverse: dir_ must exist before the paths
  // made from it, and server_ goes away before the folder it serves.
  testing_support::TempDir dir_;
  fs::path own_, made_;
  ContentServer server_;
  std::string base_;
};

TEST_F(StoreServerTest, FoldersAreServedAsOneWithTheFirstWinningAndHoldingThePostLog) {
  auto switches = Get("/KVR/AdSwitches.php");
  ASSERT_TRUE(switches);
  EXPECT_EQ(switches->body, R"({"from":"own"})");
  auto made = Get("/KVR/LocomotiveApi.php");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->status, 200);
  EXPECT_EQ(Get("/KVR/Nowhere.php")->status, 404);
  // A path refused in one folder is refused outright, not looked up in the next.
  EXPECT_EQ(Get("/KVR/../KVR/LocomotiveApi.php")->status, 404);

  httplib::Client c("127.0.0.1", server_.port());
  // The form goes to a path that exists in neither folder: the server answers it itself and writes
  // it to the log.
  auto post =
      c.Post("/KVR/Promotional_Banner_Logger.php", "promotion_name=Monsoon", "application/x-www-form-urlencoded");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 200);
  // The log belongs to the first folder alone, and the form body arrives there already split into
  // named fields.
  auto lines = LoggedLines(own_ / ContentServer::kPostLogName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["path"], "/KVR/Promotional_Banner_Logger.php");
  EXPECT_EQ(lines[0]["fields"]["promotion_name"], "Monsoon");
  EXPECT_FALSE(fs::exists(made_ / ContentServer::kPostLogName));
}

TEST_F(StoreServerTest, DocumentsCarryTheServersOwnBaseAddress) {
  auto catalogue = Get("/KVR/LocomotiveApi.php");
  ASSERT_TRUE(catalogue);
  // The placeholder is 10 characters and the address put in its place is usually longer, so a
  // length taken from the file on disk would cut the reply short.
  EXPECT_EQ(catalogue->get_header_value("Content-Length"), std::to_string(catalogue->body.size()));
  json records = json::parse(catalogue->body);
  EXPECT_EQ(records[0]["thumbnailUrl"], base_ + "/t/red.png");
  EXPECT_EQ(records[1]["bundleUrl"], base_ + "/b/blue");
  json promotion = json::parse(Get("/KVR/Promotion.json")->body);
  EXPECT_EQ(promotion["banner"], base_ + "/p.jpg");
  // A second placeholder in the same document, and one that makes up the whole value, must be
  // replaced as well.
  EXPECT_EQ(promotion["again"], base_);
  // Pictures and bundles are bytes: never rewritten.
  EXPECT_EQ(Get("/KVR/Store/Thumbnails/red.png")->body, "\x89PNG @BASE_URL@ stays as it is");

  // A second server on the same folders fills in its own address.
  ContentServer other({own_, made_});
  // Both servers run at once on different ports over the same files, so the address has to be
  // filled into the reply and never written back to disk.
  ASSERT_TRUE(other.Start());
  httplib::Client c("127.0.0.1", other.port());
  auto again = c.Get("/KVR/LocomotiveApi.php");
  ASSERT_TRUE(again);
  EXPECT_EQ(json::parse(again->body)[0]["thumbnailUrl"], other.baseUrl() + "/t/red.png");
}

TEST_F(StoreServerTest, PromotedLiveriesAreAnsweredByTheirIds) {
  auto both = Get("/KVR/FetchSpecificDlc.php?type=both&loco_id=102&coach_id=202");
  ASSERT_TRUE(both);
  ASSERT_EQ(both->status, 200);
  json answer = json::parse(both->body);
  // loco_id is looked up in LocomotiveApi.php and coach_id in CoachApi.php. The answer uses one
  // fixed spelling of the members, whatever the catalogue's case, leaves out the id, and gives
  // TrainIndex as a string: the number 1 becomes "1" and the string "4" stays as it is.
  EXPECT_EQ(answer, (json{{"locomotive",
                           {{"title", "Blue"},
                            {"thumbnailUrl", base_ + "/t/blue.png"},
                            {"bundleUrl", base_ + "/b/blue"},
                            {"TrainIndex", "1"}}},
                          {"coach",
                           {{"title", "Gold"},
                            {"thumbnailUrl", base_ + "/t/gold.png"},
                            {"bundleUrl", base_ + "/b/gold"},
                            {"TrainIndex", "4"}}}}));

  // A query for one type needs only that type's id, and the other member is absent rather than
  // null.
  auto loco = json::parse(Get("/KVR/FetchSpecificDlc.php?type=locomotive&loco_id=101")->body);
  EXPECT_EQ(loco["locomotive"]["title"], "Red");
  EXPECT_FALSE(loco.contains("coach"));

  // A well-formed id that the catalogue lacks gives 404, while a missing or malformed parameter
  // gives 400. "10x" must not be read as 10, and "..%2Fsecret" decodes to a path, which is no
  // number either.
  struct Case {
    const char* name;
    const char* query;
    int status;
  } cases[] = {
      {"unknown locomotive", "type=both&loco_id=999&coach_id=202", 404},
      {"unknown coach", "type=both&loco_id=101&coach_id=201", 404},
      {"id not a number", "type=both&loco_id=10x&coach_id=202", 400},
      {"id missing", "type=both&coach_id=202", 400},
      {"id a path", "type=both&loco_id=..%2Fsecret&coach_id=202", 400},
      {"no type", "loco_id=101&coach_id=202", 400},
      {"unknown type", "type=all&loco_id=101&coach_id=202", 400},
  };
  for (const auto& c : cases) {
    auto r = Get(std::string("/KVR/FetchSpecificDlc.php?") + c.query);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->status, c.status) << c.name;
    // Each refusal still has a JSON body, so a client can parse the reply before looking at its
    // status.
    EXPECT_TRUE(json::parse(r->body).contains("error")) << c.name;
  }
}

TEST_F(StoreServerTest, PromotedLiveriesFromACatalogueThatIsNotJsonAreRefused) {
  // own_ is searched first, so this file hides the good catalogue in made_; the server must not
  // fall back to the second folder when the first one's document cannot be parsed.
  WriteText(own_ / "KVR" / "CoachApi.php", "not json");
  auto r = Get("/KVR/FetchSpecificDlc.php?type=coach&coach_id=202");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
}

TEST_F(StoreServerTest, AnImpressionIsAnsweredAndCounted) {
  // Neither folder holds a file of this name, so the reply comes from the server itself.
  auto r = Get("/InAppMessagingImpressions.php?id=7");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(json::parse(r->body)["status"], "ok");
  // Although it came by GET, the impression is logged in the same file as the posts, with its
  // parameters under "query" and kept as strings.
  auto lines = LoggedLines(own_ / ContentServer::kPostLogName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["path"], "/InAppMessagingImpressions.php");
  EXPECT_EQ(lines[0]["query"], (json{{"id", "7"}}));
}

TEST_F(StoreServerTest, TheGamesLocalServerServesTheStoreBesideTheShippedDocuments) {
  engine::ServerSettings settings;
  std::unique_ptr<ContentServer> local;
  std::string error;
  // On success the running server is handed over through `local`, and its address is placed in
  // settings.baseUrl, which the last check compares with the documents it serves.
  ASSERT_TRUE(engine::ChooseServers({{}, "", own_, made_}, settings, local, &error)) << error;
  ASSERT_TRUE(local);
  // The order decides which folder wins: the shipped documents come before the generated store.
  EXPECT_EQ(local->contentDirs(), (std::vector<fs::path>{own_, made_}));
  httplib::Client c("127.0.0.1", local->port());
  auto catalogue = c.Get("/KVR/LocomotiveApi.php");
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(json::parse(catalogue->body)[0]["bundleUrl"], settings.baseUrl + "/b/red");
}

}  // namespace
