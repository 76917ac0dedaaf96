#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/net/ContentServer.h"
#include "engine/net/HttpRequest.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::StepUntil;

namespace {

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class ContentServerTest : public testing_support::EngineTest {
 protected:
  ContentServerTest() : content_(outer_.path() / "content"), server_(content_) {
    WriteText(content_ / "KVR" / "TNV_VRNX_AdmobAdUnits.php", R"({"Id":"1"})");
    WriteText(content_ / "InAppMessaging.php", "[]");
    WriteText(content_ / "KVR" / "Empty.php", "");
    WriteText(outer_.path() / "secret.txt", "do not serve");
    std::string error;
    EXPECT_TRUE(server_.Start(0, &error)) << error;
  }
  ~ContentServerTest() override { engine_.reset(); }

  std::shared_ptr<HttpRequest> Run(std::shared_ptr<HttpRequest> r) {
    r->Send();
    EXPECT_TRUE(StepUntil(eng(), [&] { return r->IsDone(); }));
    return r;
  }

  // A raw request line, so the path reaches the server exactly as written.
  int RawStatus(const std::string& path) {
    httplib::Client c("127.0.0.1", server_.port());
    auto res = c.Get(path.c_str());
    return res ? res->status : -1;
  }

  testing_support::TempDir outer_;
  fs::path content_;
  ContentServer server_;
};

TEST_F(ContentServerTest, ServesFilesAtTheirPaths) {
  auto units = Run(HttpRequest::Get(server_.baseUrl() + "/KVR/TNV_VRNX_AdmobAdUnits.php"));
  ASSERT_EQ(units->result(), HttpResult::Success) << units->error();
  EXPECT_EQ(units->text(), R"({"Id":"1"})");
  auto withQuery = Run(HttpRequest::Get(server_.baseUrl() + "/InAppMessaging.php?x=1"));
  EXPECT_EQ(withQuery->text(), "[]");
  auto empty = Run(HttpRequest::Get(server_.baseUrl() + "/KVR/Empty.php"));
  EXPECT_EQ(empty->result(), HttpResult::Success) << empty->error();
  EXPECT_TRUE(empty->data().empty());
  auto missing = Run(HttpRequest::Get(server_.baseUrl() + "/KVR/Missing.php"));
  EXPECT_EQ(missing->result(), HttpResult::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
}

TEST_F(ContentServerTest, PathsOutsideTheFolderAre404) {
  fs::create_symlink(outer_.path() / "secret.txt", content_ / "link.txt");
  fs::create_directory_symlink(outer_.path(), content_ / "up");
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/KVR/%2E%2E/%2e%2e/secret.txt", "/KVR/..%2fsecret.txt",
                           "/..%5csecret.txt", "/link.txt", "/up/secret.txt", "/", "/KVR", "/KVR/./TNV_VRNX_AdmobAdUnits.php",
                           "/KVR%00/x"}) {
    EXPECT_EQ(RawStatus(path), 404) << path;
  }
}

struct ResolveCase {
  const char* path;
  bool refused;
};

TEST(ContentServerResolve, RefusesEscapesBeforeTouchingFiles) {
  testing_support::TempDir root;
  const ResolveCase cases[] = {
      {"/KVR/LocomotiveApi.php", false}, {"/a//b", false},  {"", true},         {"/", true},
      {"/..", true},                     {"/a/../b", true}, {"/./a", true},     {"/a\\..\\b", true},
      {"/a\\b", true},                   {"///", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentServer::Resolve(root.path(), c.path).empty(), c.refused) << c.path;
  std::string nul("/a\0b", 4);
  EXPECT_TRUE(ContentServer::Resolve(root.path(), nul).empty());
  EXPECT_EQ(ContentServer::Resolve(root.path(), "/KVR/x.php"), fs::canonical(root.path()) / "KVR" / "x.php");
}

TEST_F(ContentServerTest, FormPostsAreAppendedAsJsonLines) {
  auto first = Run(HttpRequest::PostForm(server_.baseUrl() + "/KVR/TNVVORNEX-StoreDownloads.php",
                                         {{"title", "Blue & Gold"}, {"device", "x=1"}, {"a", ""}}));
  ASSERT_EQ(first->result(), HttpResult::Success) << first->error();
  Run(HttpRequest::PostForm(server_.baseUrl() + "/KVR/TnvVornexReview.php", {{"stars", "5"}}));
  auto text = ReadTextFile(content_ / ContentServer::kPostLogName);
  ASSERT_TRUE(text);
  std::istringstream lines(*text);
  std::string line1, line2, extra;
  std::getline(lines, line1);
  std::getline(lines, line2);
  EXPECT_FALSE(std::getline(lines, extra));
  auto a = nlohmann::ordered_json::parse(line1);
  EXPECT_EQ(a["path"], "/KVR/TNVVORNEX-StoreDownloads.php");
  EXPECT_EQ(a["fields"].dump(), R"({"title":"Blue & Gold","device":"x=1","a":""})");
  EXPECT_EQ(std::string(a["time"]).size(), 20u);  // 2026-01-01T00:00:00Z
  auto b = nlohmann::ordered_json::parse(line2);
  EXPECT_EQ(b["fields"]["stars"], "5");
}

TEST_F(ContentServerTest, PostToARefusedPathIsNotLogged) {
  httplib::Client c("127.0.0.1", server_.port());
  auto res = c.Post("/../outside.php", "k=v", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  EXPECT_FALSE(fs::exists(content_ / ContentServer::kPostLogName));
}

TEST(ContentServerStart, MissingFolderAndBusyPortFail) {
  testing_support::TempDir root;
  ContentServer missing(root.path() / "nope");
  std::string error;
  EXPECT_FALSE(missing.Start(0, &error));
  EXPECT_NE(error.find("content folder not found"), std::string::npos);

  ContentServer first(root.path());
  ASSERT_TRUE(first.Start(0, &error)) << error;
  EXPECT_TRUE(first.running());
  ContentServer second(root.path());
  EXPECT_FALSE(second.Start(first.port(), &error));
  first.Stop();
  EXPECT_FALSE(first.running());
}

}  // namespace

namespace {

// The documents the game fetches first ship in assets/server; a typo there would only show
// as ads quietly falling back to defaults.
TEST(ShippedServerContent, FirstDocumentsHaveTheirShapes) {
  fs::path root = testing_support::SourceAssetsDir() / "server";
  auto read = [&](const char* rel) {
    auto text = ReadTextFile(root / rel);
    EXPECT_TRUE(text) << rel;
    return nlohmann::json::parse(text.value_or("null"));
  };
  auto units = read("KVR/TNV_VRNX_AdmobAdUnits.php");
  for (const char* k : {"Id", "RewardedHigh", "RewardedMid", "RewardedAllPrice", "InterstitialHigh", "InterstitialMid",
                        "InterstitialAllPrice", "BannerHigh", "BannerMid", "BannerAllPrice", "MRecBannerHigh",
                        "MRecBannerMid", "MRecBannerAllPrice", "AppOpenHigh", "AppOpenMid", "AppOpenAllPrice"})
    EXPECT_TRUE(units.contains(k) && units[k].is_string()) << k;
  EXPECT_TRUE(units["AggressivePreload"].is_number_integer());

  auto switches = read("KVR/AdSwitches.php");
  const char* keys[] = {"BannerState", "M_Rect_State", "M_Rect_Loading_State", "AppOpenState", "appOpenAdSessionLimit",
                        "AdWaitTime", "EnableIntersFirstSession", "FirstSessionAdInSec", "EnableIntersSecondSession",
                        "SecondSessionAdInSec", "ShowInterstitialAdOnLaunch", "EnableLog"};
  EXPECT_EQ(switches.size(), std::size(keys));
  for (const char* k : keys) EXPECT_TRUE(switches.contains(k) && switches[k].is_number_integer()) << k;

  auto campaigns = read("InAppMessaging.php");
  EXPECT_TRUE(campaigns.is_array() && campaigns.empty());
}

}  // namespace
