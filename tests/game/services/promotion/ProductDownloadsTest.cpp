/*
 * Runs product and bundle downloads against a local content server that serves a temporary folder,
 * and judges them by the files that land on disk. The base fixture fills that folder and starts
 * the server; a test then seeds the data folder with whatever should count as already downloaded.
 * Stepping the engine drives the downloads until a file appears or a callback fires. The second
 * fixture reuses the same server for a list of three bundles, fetched by a service whose routine
 * runs on a bare host component. Seeding has to come before the scene or the existence check,
 * because presence is read there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/net/ContentServer.h"
#include "game/core/files/FileService.h"
#include "game/core/net/NetworkService.h"
#include "game/services/promotion/IAPManager.h"
#include "game/services/promotion/QuickAssetBundleService.h"
#include "game/services/store/GameStore.h"

namespace {

namespace fs = std::filesystem;
using kestovarstudio::IAPManager::IAPManager;

// The temporary stream closes at the end of its statement, so the bytes are on disk before the
// caller goes on. An existing file is replaced.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
// A file that cannot be opened reads as "", just like an empty one, so absence has to be checked
// with fs::exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Host : public engine::Component {};

class ProductDownloads : public testing_support::EngineTest {
 protected:
  ProductDownloads() {
    std::string error;
    // ASSERT_* returns from the function and so cannot be used in a constructor; a failed start is
    // recorded as a non-fatal failure instead.
    if (!server_.Start(0, &error)) ADD_FAILURE() << error;
    WriteFile(content_.path() / "b" / "engine", "engine bytes");
    WriteFile(content_.path() / "b" / "coach", "coach bytes");
  }
  std::string Url(const std::string& path) const { return server_.baseUrl() + path; }
  fs::path Data() const { return engine::Application::persistentDataPath(); }
  bool Until(const std::function<bool()>& done) { return testing_support::StepUntil(eng(), done); }
  // A scene with the downloader and the two products, started.
  IAPManager* Scene() {
    engine::GameObject* go = engine::GameObject::Create("Products");
    go->AddComponent<IAPNetworkManager>();
    auto* m = go->AddComponent<IAPManager>();
    m->DirectoryNames = {"Engine", "Coach"};
    m->productIAPs.push_back({.productName = "Loco", .assetBundleUrl = Url("/b/engine"), .trainType = TrainType::Engine});
    m->productIAPs.push_back({.productName = "Rake", .assetBundleUrl = Url("/b/coach"), .trainType = TrainType::Coach});
    // The address is a good one, so if no file appears the reason is the type None and not a
    // failed request.
    m->productIAPs.push_back({.productName = "Nothing", .assetBundleUrl = Url("/b/coach"), .trainType = TrainType::None});
    // The product list is filled before these steps, and the tests read the folders and the
    // alreadyDownloaded flags as soon as they are done.
    Step(2);
    return m;
  }

  testing_support::TempDir content_;
  engine::ContentServer server_{content_.path()};
};

// A product whose file is there (even empty) counts as downloaded and is not fetched again;
// the others are downloaded into their folder on request; a product of type None writes
// nothing, and an index outside the list is refused.
TEST_F(ProductDownloads, StartUpCheckAndDownloadsByIndex) {
  // The server holds "engine bytes" for this product, so a second download would show up as
  // changed content.
  WriteFile(Data() / "Engine" / "Loco", "");
  IAPManager* m = Scene();
  EXPECT_TRUE(fs::is_directory(Data() / "Coach"));
  EXPECT_TRUE(m->productIAPs[0].alreadyDownloaded);
  EXPECT_FALSE(m->productIAPs[1].alreadyDownloaded);

  m->DownloadAssetBundle(0);
  m->DownloadAssetBundle(1);
  ASSERT_TRUE(Until([&] { return fs::exists(Data() / "Coach" / "Rake"); }));
  // A few more frames give an unwanted fetch of Loco time to show before its file is read.
  Step(3);
  EXPECT_EQ(ReadFile(Data() / "Coach" / "Rake"), "coach bytes");
  EXPECT_EQ(ReadFile(Data() / "Engine" / "Loco"), "") << "a product on disk was downloaded again";

  m->DownloadAssetBundle(2);
  m->DownloadAssetBundle(3);
  m->DownloadAssetBundle(-1);
  // A file that must not appear cannot be waited for, so a condition that is never true turns this
  // into a plain wait with a limit of 0.5.
  testing_support::StepUntil(eng(), [] { return false; }, 0.5);
  EXPECT_FALSE(fs::exists(Data() / "Nothing"));
  EXPECT_TRUE(log_->Contains("[IAPManager] No product at index 3"));
}

class QuickBundles : public ProductDownloads {
 protected:
  // Only the second address varies, which puts a failure between two bundles that the server can
  // deliver.
  std::vector<QuickAssetBundleModel> Models(const std::string& secondUrl) {
    return {{.assetBundelURL = Url("/b/engine"), .assetBundelName = "First"},
            {.assetBundelURL = secondUrl, .assetBundelName = "Second"},
            {.assetBundelURL = Url("/b/coach"), .assetBundelName = "Third"}};
  }
  // Gives 1 for success and -1 for failure. A run that never calls back fails the check and gives
  // 0, which matches neither.
  int Run(std::vector<QuickAssetBundleModel>* models) {
    int result = 0;
    host_->StartRoutine(service_.DownloadAssetBundleAndSave(models, [&] { result = 1; }, [&] { result = -1; }));
    EXPECT_TRUE(Until([&] { return result != 0; }));
    return result;
  }
  // The base constructors run before this initialiser, so the engine is already up when the object
  // is created.
  Host* host_ = engine::GameObject::Create("Host")->AddComponent<Host>();
  QuickAssetBundleService service_{std::make_shared<FileService>(), std::make_shared<NetworkService>()};
};

// With every bundle on disk nothing is requested (the addresses lead nowhere) and it succeeds.
TEST_F(QuickBundles, AllPresentSucceedsWithoutARequest) {
  auto models = Models("http://127.0.0.1:9/none");
  for (auto& m : models) {
    m.assetBundelURL = "http://127.0.0.1:9/none";
    WriteFile(GameStore::GameBundleFolderPath() / m.assetBundelName, "cached");
  }
  // The start callback runs once for the whole list: three bundles present give start 1, not 3.
  int init = 0, start = 0;
  service_.AssetBundleExist(models, [&] { ++init; }, [&] { ++start; });
  EXPECT_EQ(init, 0);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(Run(&models), 1);
}

// The first failure ends the run; the bundles before it stay, the ones after are not fetched.
TEST_F(QuickBundles, FirstFailureStopsTheRun) {
  auto models = Models(Url("/b/missing"));
  int init = 0;
  service_.AssetBundleExist(models, [&] { ++init; }, nullptr);
  // None of the three bundles is on disk, yet the init callback runs once, not once per bundle.
  EXPECT_EQ(init, 1);
  EXPECT_EQ(Run(&models), -1);
  EXPECT_EQ(ReadFile(GameStore::GameBundleFolderPath() / "First"), "engine bytes");
  EXPECT_TRUE(models[0].fileExist);
  EXPECT_FALSE(fs::exists(GameStore::GameBundleFolderPath() / "Second"));
  EXPECT_FALSE(fs::exists(GameStore::GameBundleFolderPath() / "Third"));
}

}  // namespace
