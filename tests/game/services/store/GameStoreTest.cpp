/*
 * Runs GameStore's bundle loader, its immediate cache check and its download log against a
 * temporary cache folder and a local content server. The bundle tests write files straight into
 * the cache folder, start the load as a routine on a host component, and step the engine until a
 * callback reports. They then look at what the callback received, whether the cached file survived
 * and how many bundles are still open. The download test goes the other way: it sends a form and
 * reads back what the server wrote to its post log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StoreFixture.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/TextAsset.h"

using namespace engine;
using namespace store_test;
using kestovarstudio::GameStoreModel::CoachConfig;
using kestovarstudio::GameStoreModel::Store;
using kestovarstudio::GameStoreModel::StoreType;

namespace {

// Opens the protected operations to the test.
class OpenStore : public GameStore {
 public:
  using GameStore::DownloadLogForm;
  using GameStore::LogDownload;
};

class GameStoreTest : public StoreTest {
 protected:
  // Routines need a component to run on, so the store is added to a game object; the fixture keeps
  // only a plain pointer and never deletes it.
  GameStoreTest() { host_ = GameObject::Create("Host")->AddComponent<OpenStore>(); }

  struct Outcome {
    int successes = 0;
    int failures = 0;
    NamedAssets<Texture2D> textures;
    std::optional<CoachConfig> config;
  };
  // Runs a configured texture load of the cached bundle `name` to its end.
  Outcome LoadWithConfig(const std::string& name, bool throwInSuccess = false) {
    // Shared by both callbacks and this function: if the wait gives up, a routine still running
    // can call back later without writing to a dead local.
    auto out = std::make_shared<Outcome>();
    std::function<void(NamedAssets<Texture2D>, std::optional<CoachConfig>)> ok =
        [out, throwInSuccess](NamedAssets<Texture2D> t, std::optional<CoachConfig> c) {
          ++out->successes;
          out->textures = std::move(t);
          out->config = c;
          // Thrown after the counters are set, so the test can tell that the success was delivered
          // before the receiver failed.
          if (throwInSuccess) throw std::runtime_error("receiver broke");
        };
    GameStore::Callback failed = [out] { ++out->failures; };
    host_->StartRoutine(GameStore::LoadBundle<Texture2D, CoachConfig>(name, ok, failed, "CoachConfig"));
    EXPECT_TRUE(Until([&] { return out->successes + out->failures > 0; }));
    // The wait ends at the first callback. These extra steps give a wrong second one time to
    // arrive, so a count of one really means once.
    Step(3);
    return *out;
  }
  void CacheBundle(const std::string& name, const Bytes& bytes) {
    WriteFile(GameStore::GameBundleFolderPath() / name, bytes);
  }

  OpenStore* host_;
};

TEST_F(GameStoreTest, LoadBundleGivesTexturesInManifestOrderWithTheConfiguration) {
  // Widths follow position, so the three images are 1, 2 and 3 wide. The second "body" replaces
  // the first but keeps its place, leaving body (3) and then roof.
  CacheBundle("Livery", TextureBundle({"body", "roof", "body"},
                                      {{"CoachConfig", R"({"generatorCarIndex":2,"hasGeneratorCar":true,"coachLimit":9})"}}));
  const Outcome got = LoadWithConfig("Livery");
  ASSERT_EQ(got.successes, 1);
  EXPECT_EQ(got.failures, 0);
  ASSERT_EQ(got.textures.size(), 2u);
  // A later asset of the same name takes the earlier one's place.
  EXPECT_EQ(got.textures[0].first, "body");
  EXPECT_EQ(got.textures[0].second->width(), 3);
  EXPECT_EQ(got.textures[1].first, "roof");
  ASSERT_TRUE(got.config.has_value());
  EXPECT_EQ(got.config->generatorCarIndex, 2);
  EXPECT_TRUE(got.config->hasGeneratorCar);
  EXPECT_EQ(got.config->coachLimit, 9);
  // The load has closed its bundle, yet the textures it handed over were still readable above.
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
}

// A missing configuration is still a success, just without a value; one that does not parse or has
// a wrong type fails the whole load. "../NoConfig" fails even though "NoConfig" itself loads.
TEST_F(GameStoreTest, LoadBundleEndsInOneCallbackAndNeverLeavesABundleOpen) {
  CacheBundle("NoConfig", TextureBundle({"a"}));
  CacheBundle("BadConfig", TextureBundle({"a"}, {{"CoachConfig", "{not json"}}));
  CacheBundle("WrongConfig", TextureBundle({"a"}, {{"CoachConfig", R"({"coachLimit":"many"})"}}));
  WriteFile(GameStore::GameBundleFolderPath() / "NotABundle", std::string("PK but not really"));
  struct Case {
    const char* name;
    bool succeeds;
    bool hasConfig;
  };
  const Case cases[] = {{"NoConfig", true, false},  {"BadConfig", false, false}, {"WrongConfig", false, false},
                        {"NotABundle", false, false}, {"Missing", false, false},  {"../NoConfig", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = LoadWithConfig(c.name);
    EXPECT_EQ(got.successes, c.succeeds ? 1 : 0);
    EXPECT_EQ(got.failures, c.succeeds ? 0 : 1);
    EXPECT_EQ(got.config.has_value(), c.hasConfig);
    // Checked per case, so a leak is reported against the bundle that caused it.
    EXPECT_EQ(AssetBundle::OpenCount(), 0);
  }
  EXPECT_TRUE(log_->Contains("Failed to Load Bundle: "));
}

// Only a copy that cannot open goes. One another reader holds open, or one that opens with a
// configuration the game cannot read, fails this load but stays cached.
TEST_F(GameStoreTest, FailedLoadRemovesOnlyACachedCopyThatDoesNotOpen) {
  const Bytes good = TextureBundle({"a"});
  CacheBundle("HeldOpen", good);
  CacheBundle("BadConfig", TextureBundle({"a"}, {{"CoachConfig", "{not json"}}));
  // The first half of a valid bundle, like a download that stopped midway.
  CacheBundle("CutShort", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
  WriteFile(GameStore::GameBundleFolderPath() / "NotABundle", std::string("PK but not really"));
  std::string error;
  // Held open across the whole loop, which is what makes the load of this otherwise good file
  // fail.
  auto held = AssetBundle::LoadFromFile((GameStore::GameBundleFolderPath() / "HeldOpen").string(), &error);
  ASSERT_TRUE(held) << error;
  struct Case {
    const char* name;
    bool removed;
  };
  const Case cases[] = {{"HeldOpen", false}, {"BadConfig", false}, {"CutShort", true}, {"NotABundle", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All four loads fail alike; only whether the file is still there afterwards tells the cases
    // apart.
    EXPECT_EQ(LoadWithConfig(c.name).failures, 1);
    EXPECT_EQ(fs::exists(GameStore::GameBundleFolderPath() / c.name), !c.removed);
  }
  held->Unload(true);
  // The same file loads once released, so the earlier failure came from the open handle and left
  // the copy intact.
  EXPECT_EQ(LoadWithConfig("HeldOpen").successes, 1);
}

// The check that answers at once keeps the same rule: it opens a sound copy (and leaves it
// closed), removes one that cannot open, and keeps one only held open elsewhere.
TEST_F(GameStoreTest, CachedBundleOpensAtOnceAndRemovesOnlyACopyThatDoesNotOpen) {
  const Bytes good = TextureBundle({"a"});
  CacheBundle("Good", good);
  CacheBundle("HeldOpen", good);
  CacheBundle("CutShort", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
  std::string error;
  auto held = AssetBundle::LoadFromFile((GameStore::GameBundleFolderPath() / "HeldOpen").string(), &error);
  ASSERT_TRUE(held) << error;
  struct Case {
    const char* name;
    bool opens, kept;
  };
  const Case cases[] = {{"Good", true, true}, {"HeldOpen", false, true}, {"CutShort", false, false},
                        {"Missing", false, false}, {"../Good", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must run before the next check, because this call does the removing: "CutShort" is no longer
    // cached only once it has been tried.
    EXPECT_EQ(GameStore::CachedBundleOpens(c.name), c.opens);
    EXPECT_EQ(GameStore::HasCachedBundle(c.name), c.kept);
  }
  EXPECT_FALSE(AssetBundle::IsOpen((GameStore::GameBundleFolderPath() / "Good").string()));
  held->Unload(true);
  EXPECT_TRUE(GameStore::CachedBundleOpens("HeldOpen"));
}

TEST_F(GameStoreTest, MissingBundleFailsBeforeAnyWait) {
  bool failed = false;
  std::function<void(NamedAssets<AudioClip>)> ok = [](NamedAssets<AudioClip>) { ADD_FAILURE() << "no bundle to load"; };
  // No engine step follows, so the failure has to arrive while StartRoutine is still running the
  // routine's first stretch. That is also why capturing a local by reference works here.
  host_->StartRoutine(GameStore::LoadBundle<AudioClip>("Nothing", ok, [&] { failed = true; }));
  EXPECT_TRUE(failed);
}

// An exception from the success callback goes to the log and does not trigger the failure
// callback; the bundle is closed all the same.
TEST_F(GameStoreTest, ReceiverThatThrowsIsNotAlsoToldOfAFailure) {
  CacheBundle("Livery", TextureBundle({"a"}));
  const Outcome got = LoadWithConfig("Livery", /*throwInSuccess=*/true);
  EXPECT_EQ(got.successes, 1);
  EXPECT_EQ(got.failures, 0);
  EXPECT_TRUE(log_->Contains("receiver broke"));
  EXPECT_EQ(AssetBundle::OpenCount(), 0);
}

TEST_F(GameStoreTest, DownloadLogPostsTheFormInOrder) {
  Store product;
  // The ampersand separates fields in an encoded form, so this title comes back whole only if it
  // was escaped.
  product.title = "Big Horn & Co";
  product.storeType = StoreType::Horn;
  host_->StartRoutine(host_->LogDownload(product));
  const fs::path posts = Content() / ContentServer::kPostLogName;
  // The file can exist before its line is written, hence the wait for content too.
  ASSERT_TRUE(Until([&] { return fs::exists(posts) && !ReadFile(posts).empty(); }));
  // The whole log is parsed as one value, so a second post would break the test. The ordered type
  // keeps the fields as written; the plain one would sort them by name.
  const auto line = nlohmann::ordered_json::parse(ReadFile(posts));
  EXPECT_EQ(line["path"], GameStore::kDownloadLogPath);
  const auto& fields = line["fields"];
  std::vector<std::string> names;
  for (auto it = fields.begin(); it != fields.end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"Product", "ProductType", "DeviceModel", "OperatingSystem",
                                             "ApplicationVersion"}));
  EXPECT_EQ(fields["Product"], "Big Horn & Co");
  EXPECT_EQ(fields["ProductType"], "Horn");
  // These values depend on the machine, so they only have to be present.
  EXPECT_FALSE(fields["DeviceModel"].get<std::string>().empty());
  EXPECT_FALSE(fields["OperatingSystem"].get<std::string>().empty());
}

}  // namespace
