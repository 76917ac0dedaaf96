/*
 * Checks how server addresses and limits are read, combined and put to use. A config file or a
 * direct call fills a settings object, ChooseServers decides between named servers and a local
 * content server, and ApplyServers makes the outcome current for the engine. Many cases check the
 * failing side: a refused value must give a telling error and leave the earlier settings as they
 * were.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestEngine.h"
#include "engine/net/Reachability.h"
#include "engine/net/ServerSettings.h"
#include "engine/net/ServerStartup.h"

using namespace engine;

namespace {

struct ConfigCase {
  const char* name;
  const char* text;
  // A good file is expected exactly when this is null, so one field gives both the expected
  // outcome and the text to look for.
  const char* error;  // fragment; nullptr when the file is good
};

TEST(ServerSettings, ConfigFile) {
  testing_support::TempDir dir;
  const ConfigCase cases[] = {
      {"empty object", "{}", nullptr},
      {"not json", "{server:", "parse_error"},
      {"not an object", "[]", "must be a JSON object"},
      {"plain http elsewhere", R"({"server":"http://content.example"})", "\"server\" refused"},
      {"other scheme", R"({"probe":"ftp://127.0.0.1/"})", "\"probe\" refused"},
      {"wrong type", R"({"server":5})", "must be a string"},
      {"zero cap", R"({"maxBundleBytes":0})", "positive whole number"},
      {"negative stall", R"({"stallSeconds":-1})", "stallSeconds"},
      {"typo", R"({"sever":"https://a.example"})", "unknown setting \"sever\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = dir.path() / "settings.json";
    // Each case overwrites the same file, and the temporary stream closes it before it is loaded
    // below.
    std::ofstream(file) << c.text;
    ServerSettings s;
    // A known address set beforehand shows whether a failed load has touched the settings.
    s.baseUrl = "https://before.example";
    std::string error;
    bool ok = s.LoadConfigFile(file, &error);
    EXPECT_EQ(ok, c.error == nullptr) << error;
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(s.baseUrl, "https://before.example") << "a bad file changes nothing";
    }
  }
}

TEST(ServerSettings, FullConfigAndAddresses) {
  testing_support::TempDir dir;
  auto file = dir.path() / "settings.json";
  // The server address ends in "/" and the paths joined to it begin with one, so the slash must be
  // dropped once. A stall limit of 0 is accepted here, whereas the table above refuses -1, and
  // refuses 0 for a size cap.
  std::ofstream(file) << R"({"server":"https://content.example/","probe":"http://127.0.0.1:9/ping",
    "messagingServer":"https://msg.example","maxDocumentBytes":1000,"maxBundleBytes":2000,"stallSeconds":0})";
  ServerSettings s;
  std::string error;
  ASSERT_TRUE(s.LoadConfigFile(file, &error)) << error;
  EXPECT_EQ(s.Url("/KVR/LocomotiveApi.php"), "https://content.example/KVR/LocomotiveApi.php");
  EXPECT_EQ(s.ProbeUrl(), "http://127.0.0.1:9/ping");
  EXPECT_EQ(s.MessagingUrl("/InAppMessaging.php"), "https://msg.example/InAppMessaging.php");
  EXPECT_EQ(s.maxDocumentBytes, 1000u);
  EXPECT_EQ(s.maxBundleBytes, 2000u);
  EXPECT_EQ(s.stallSeconds, 0);

  ServerSettings d;
  // Both trailing slashes go. With nothing else set, the probe and messaging addresses fall back
  // to this one.
  ASSERT_TRUE(d.SetBaseUrl("http://127.0.0.1:4000//", &error));
  EXPECT_EQ(d.ProbeUrl(), "http://127.0.0.1:4000") << "the probe defaults to the server";
  EXPECT_EQ(d.MessagingUrl("/InAppMessaging.php"), "http://127.0.0.1:4000/InAppMessaging.php");
  EXPECT_FALSE(d.SetBaseUrl("http://content.example", &error));
  // The refused address above leaves the earlier one in place.
  EXPECT_EQ(d.baseUrl, "http://127.0.0.1:4000");
  EXPECT_FALSE(s.LoadConfigFile(dir.path() / "missing.json", &error));
}

class ReachabilityTest : public testing_support::EngineTest {};

TEST_F(ReachabilityTest, SourceIsReplaceablePerEngine) {
  Reachability::SetSource([] { return NetworkReachability::NotReachable; });
  EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
  // A later source replaces the earlier one, and it lasts only as long as its engine.
  Reachability::SetSource([] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
  EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
  RestartEngine();
  EXPECT_EQ(Reachability::Current(), Reachability::FromInterfaces()) << "a new engine reads the interfaces";
  // Every Linux machine has an up loopback interface.
  EXPECT_EQ(Reachability::FromInterfaces(true), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace

namespace {

class ServerStartupTest : public testing_support::EngineTest {};

TEST_F(ServerStartupTest, LocalServerStartsOnlyWhenNoServerIsNamed) {
  testing_support::TempDir content;
  std::ofstream(content.path() / "InAppMessaging.php") << "[]";
  auto config = content.path() / "settings.json";
  // The size limit is there to show that the file is still read when its server address is
  // overridden.
  std::ofstream(config) << R"({"server":"https://from-config.example","maxBundleBytes":5})";

  struct Case {
    const char* name;
    bool withConfig;
    std::string server;
    bool local;
    std::string base;  // "" when the local server's address
  } cases[] = {
      {"nothing named", false, "", true, ""},
      {"config file", true, "", false, "https://from-config.example"},
      {"--server wins over the file", true, "https://from-flag.example/", false, "https://from-flag.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty path stands for no config file and an empty server for no address given. The local
    // server starts only when both are empty.
    ServerChoice choice{c.withConfig ? config : std::filesystem::path(), c.server, content.path()};
    ServerSettings s;
    // Declared inside the loop, so a local server started by one case is gone before the next.
    std::unique_ptr<ContentServer> local;
    std::string error;
    ASSERT_TRUE(ChooseServers(choice, s, local, &error)) << error;
    EXPECT_EQ(local != nullptr, c.local);
    if (c.local) {
      // The local server's port is not known beforehand, so its address has to be copied into the
      // settings after it has started.
      EXPECT_EQ(s.baseUrl, local->baseUrl());
      EXPECT_TRUE(local->running());
    } else {
      EXPECT_EQ(s.baseUrl, c.base);
      EXPECT_EQ(s.maxBundleBytes, 5u);
    }
  }
}

TEST_F(ServerStartupTest, BadChoicesFail) {
  testing_support::TempDir dir;
  ServerSettings s;
  std::unique_ptr<ContentServer> local;
  std::string error;
  EXPECT_FALSE(ChooseServers({{}, "http://content.example", dir.path()}, s, local, &error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  // A config file that was named but cannot be read is an error; it does not fall back to the
  // local server, although the content folder given here exists.
  EXPECT_FALSE(ChooseServers({dir.path() / "missing.json", "", dir.path()}, s, local, &error));
  EXPECT_FALSE(ChooseServers({{}, "", dir.path() / "no-content"}, s, local, &error));
  EXPECT_NE(error.find("local content server"), std::string::npos) << error;
  EXPECT_FALSE(local);
  // The same settings and pointer went through all three failures, so none of them left a server
  // or an address behind.
  EXPECT_TRUE(s.baseUrl.empty());
}

TEST_F(ServerStartupTest, LoopbackProbeCountsTheLoopbackInterface) {
  ServerSettings s;
  // No probe is set, so it defaults to this loopback address. ApplyServers then has the loopback
  // interface counted, and the engine reports a local network even on a machine with no other
  // connection.
  s.baseUrl = "http://127.0.0.1:9";
  ApplyServers(s);
  EXPECT_EQ(ServerSettings::Current().baseUrl, "http://127.0.0.1:9");
  EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
