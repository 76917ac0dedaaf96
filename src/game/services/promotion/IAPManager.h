// The product bundle downloader: a scene-authored list of products (a locomotive or a coach
// with its bundle address), checked against the folders "Engine" and "Coach" of the data folder
// when the scene starts, and one product's bundle downloaded on a scene control's request by
// index (IAPManager::DownloadAssetBundle). IAPNetworkManager, the scene's one downloader, does
// the transfer and writes the file (atomically). Nothing else reads these folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Files.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Material;
}

enum class TrainType : std::int32_t { None = 0, Engine = 1, Coach = 2 };

struct ProductIAP {
  std::string productName;       // also the file name on disk
  std::string assetBundleUrl;
  std::int32_t productIndex = 0;
  bool alreadyDownloaded = false;  // set by the start-up check
  bool isPurchased = false;        // not read
  std::vector<std::string> productImageName;                     // not read
  std::vector<std::shared_ptr<engine::Material>> productMaterial;  // not read
  TrainType trainType = TrainType::None;  // chooses the folder; None has no file
};

class IAPNetworkManager : public engine::Component {
 public:
  // The scene's downloader: the first one made; a later one destroys its own object.
  static engine::Ref<IAPNetworkManager> instance;

  std::string path;        // the current product's file ("" for none)
  ProductIAP productIAP;   // the current product

  void Awake() override;
  void OnDestroy() override;

  // Downloads the product's bundle unless the start-up check found it on disk.
  void Init(ProductIAP product);
  // <data folder>/Engine/<productName> or <data folder>/Coach/<productName>; none for a product
  // of type None or a name that is not a plain file name.
  std::optional<std::filesystem::path> GenerateAssetBundlePath(const ProductIAP& product) const;
  // By the product's flag, not by the disk.
  void CheckAssetBundleOnDisk(const ProductIAP& product, std::function<void()> AvailableOnDisk,
                              std::function<void()> NotAvailableOnDisk);
  // GET without a time-out; the bytes go to SaveAssetBundleToDisk.
  engine::Routine DownloadAssetBundle(std::string url, std::function<void()> OnDownloadFailed);
  engine::Routine SaveAssetBundleToDisk(engine::Bytes bundleData, std::function<void()> OnDownloadComplete);

  void AssetBundleAvailableOnDisk();
  void AssetBundleNotAvailableOnDisk();
  void AssetBundleDownloadedSuccessfully();
  void AssetBundleFailedToDownload();
};

namespace kestovarstudio::IAPManager {

class IAPManager : public engine::Component {
 public:
  // --- Scene data ---
  std::vector<::ProductIAP> productIAPs;
  std::vector<std::string> DirectoryNames;  // the folders made under the data folder ("Engine", "Coach")

  ::ProductIAP ProductIAP;    // the product last asked for
  static std::string path;    // the last path worked on
  static bool executeOnlyOneTime;  // nothing sets it: the check runs at every start

  void Start() override;

  // A scene control's action: downloads product `productIndex` of the list (an index outside
  // it is refused with a warning).
  void DownloadAssetBundle(std::int32_t productIndex);
  // Makes each missing folder in order, then OnSuccess; a failure stops silently.
  void CheckDirectory(std::function<void()> OnSuccess);
  // Marks each product by whether its file is on disk.
  engine::Routine CheckAssetBundleOnDisk();
};

}  // namespace kestovarstudio::IAPManager
