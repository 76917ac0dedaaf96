/*
 * Finds out at scene start which products' bundle files are on disk, and later downloads one
 * product's bundle on request. The start check makes the folders first, then sets the products'
 * alreadyDownloaded flags. A request copies the product out of the list into the downloader's
 * Init, which works out the file path and goes by that flag either to log or to fetch and save.
 * The downloader holds one current product and one path, and its later steps read both from there.
 */
#include "game/services/promotion/IAPManager.h"

#include <system_error>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "game/core/files/FileService.h"
#include "game/core/net/NetworkService.h"

using engine::Debug;
using engine::Routine;
using engine::Str;

engine::Ref<IAPNetworkManager> IAPNetworkManager::instance;
std::string kestovarstudio::IAPManager::IAPManager::path;
bool kestovarstudio::IAPManager::IAPManager::executeOnlyOneTime = false;

namespace {

engine::StaticReset staticReset("IAPManager", [] {
  IAPNetworkManager::instance.reset();
  kestovarstudio::IAPManager::IAPManager::path.clear();
  kestovarstudio::IAPManager::IAPManager::executeOnlyOneTime = false;
});

constexpr const char* kLog = "[IAPNetworkManager] ";

}  // namespace

// --- IAPNetworkManager ---

void IAPNetworkManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
}

void IAPNetworkManager::OnDestroy() {
  // Only the registered downloader clears the reference; a duplicate being destroyed leaves the
  // first one registered.
  if (instance.get() == this) instance.reset();
}

std::optional<std::filesystem::path> IAPNetworkManager::GenerateAssetBundlePath(const ProductIAP& product) const {
  // TrainType::None, like a number outside the enumeration, leaves the folder null and so gives no
  // path.
  const char* folder = product.trainType == TrainType::Engine  ? "Engine"
                       : product.trainType == TrainType::Coach ? "Coach"
                                                               : nullptr;
  // The name is tested before it is joined, since a separator or an absolute path in it could lead
  // out of the folder.
  if (!folder || !engine::IsPlainFileName(product.productName)) return std::nullopt;
  return std::filesystem::path(engine::Application::persistentDataPath()) / folder / product.productName;
}

void IAPNetworkManager::Init(ProductIAP product) {
  productIAP = std::move(product);
  // Built from the member, because the parameter was moved from on the line above. An empty path
  // stands for a product without a file, and SaveAssetBundleToDisk tests for it.
  const auto file = GenerateAssetBundlePath(productIAP);
  path = file ? file->string() : std::string();
  Debug::Log(Str(kLog, "Product ", productIAP.productName, " from ", productIAP.assetBundleUrl));
  CheckAssetBundleOnDisk(productIAP, [this] { AssetBundleAvailableOnDisk(); },
                         [this] { AssetBundleNotAvailableOnDisk(); });
}

void IAPNetworkManager::CheckAssetBundleOnDisk(const ProductIAP& product, std::function<void()> AvailableOnDisk,
                                               std::function<void()> NotAvailableOnDisk) {
  if (product.alreadyDownloaded) {
    if (AvailableOnDisk) AvailableOnDisk();
  } else if (NotAvailableOnDisk) {
    NotAvailableOnDisk();
  }
}

void IAPNetworkManager::AssetBundleAvailableOnDisk() {
  Debug::LogWarning(Str(kLog, productIAP.productName, " is already downloaded"));
}

void IAPNetworkManager::AssetBundleNotAvailableOnDisk() {
  StartRoutine(DownloadAssetBundle(productIAP.assetBundleUrl, [this] { AssetBundleFailedToDownload(); }));
}

Routine IAPNetworkManager::DownloadAssetBundle(std::string url, std::function<void()> OnDownloadFailed) {
  NetworkService network;
  std::optional<engine::Bytes> body;
  // The transfer passes its bytes to this callback, which keeps them in body. The reference stays
  // valid while the routine is suspended, because body lives in the routine's own frame.
  std::function<void(engine::Bytes)> received = [&body](engine::Bytes bytes) { body = std::move(bytes); };
  co_await network.DownloadAssetBundle(url, received, OnDownloadFailed, 0);
  // Still empty means that no bytes were handed over, so there is nothing to save.
  if (!body) co_return;
  std::function<void()> saved = [this] { AssetBundleDownloadedSuccessfully(); };
  co_await SaveAssetBundleToDisk(std::move(*body), saved);
}

Routine IAPNetworkManager::SaveAssetBundleToDisk(engine::Bytes bundleData, std::function<void()> OnDownloadComplete) {
  // A product of type None has no file: nothing is written.
  if (path.empty()) co_return;
  std::error_code ec;
  // This form reports an error through ec instead of throwing, and a folder that already exists is
  // no error.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FileService files;
  files.SaveBytesData(bundleData, path, OnDownloadComplete, [this] {
    Debug::LogWarning(Str(kLog, "The bundle of ", productIAP.productName, " could not be written to ", path));
  });
}

void IAPNetworkManager::AssetBundleDownloadedSuccessfully() {
  Debug::Log(Str(kLog, productIAP.productName, " downloaded and saved at ", path));
}

void IAPNetworkManager::AssetBundleFailedToDownload() {
  Debug::LogError(Str(kLog, "The download of ", productIAP.productName, " failed"));
}

// --- IAPManager ---

namespace kestovarstudio::IAPManager {

void IAPManager::Start() {
  if (executeOnlyOneTime) return;
  // The check runs as the callback, so it starts only once all the listed folders exist.
  CheckDirectory([this] { StartRoutine(CheckAssetBundleOnDisk()); });
}

void IAPManager::DownloadAssetBundle(std::int32_t productIndex) {
  // With three products, 0 to 2 pass, while -1 and 3 are refused.
  if (productIndex < 0 || productIndex >= static_cast<std::int32_t>(productIAPs.size())) {
    Debug::LogWarning(Str("[IAPManager] No product at index ", productIndex));
    return;
  }
  // The copy carries the flag as it stands in the list now, and Init decides by it.
  ProductIAP = productIAPs[productIndex];
  if (IAPNetworkManager* network = IAPNetworkManager::instance.get()) network->Init(ProductIAP);
}

void IAPManager::CheckDirectory(std::function<void()> OnSuccess) {
  for (const std::string& name : DirectoryNames) {
    if (!engine::IsPlainFileName(name)) return;
    std::error_code ec;
    const auto folder = std::filesystem::path(engine::Application::persistentDataPath()) / name;
    // Existence is tested first because create_directories returns false for a folder that is
    // already there, which would read as a failure here.
    if (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directories(folder, ec)) return;
  }
  if (OnSuccess) OnSuccess();
}

Routine IAPManager::CheckAssetBundleOnDisk() {
  IAPNetworkManager* network = IAPNetworkManager::instance.get();
  if (!network) co_return;
  // Taken by reference so that the flag lands in the list itself, from which DownloadAssetBundle
  // copies.
  for (auto& product : productIAPs) {
    const auto file = network->GenerateAssetBundlePath(product);
    if (!file) co_return;
    path = file->string();
    std::error_code ec;
    // False for a missing file, for a folder of that name and when the query itself fails.
    product.alreadyDownloaded = std::filesystem::is_regular_file(*file, ec);
    if (product.alreadyDownloaded)
      Debug::Log(Str("[IAPManager] ", product.productName, " found at ", path));
    else
      Debug::LogError(Str("[IAPManager] ", product.productName, " is not on disk at ", path));
  }
  co_return;
}

}  // namespace kestovarstudio::IAPManager
