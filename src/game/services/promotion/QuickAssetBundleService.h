// The quick bundle service: checks a list of store bundles against the store's bundle folder
// and downloads the missing ones one after the other. A name becomes a file only when it is a
// plain file name; files are written atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/services/store/StoreModel.h"

class IFileService;
class INetworkService;

struct QuickAssetBundleModel {
  std::string assetBundelURL;
  std::string assetBundelName;  // file name in the store's bundle folder
  kestovarstudio::GameStoreModel::StoreType storeType{};  // not read
  bool fileExist = false;
};

class IQuickAssetBundle {
 public:
  virtual ~IQuickAssetBundle() = default;
  virtual void AssetBundleExist(std::vector<QuickAssetBundleModel>& quickAssetBundleModels,
                                std::function<void()> OnDownloadInit, std::function<void()> OnStart) = 0;
  virtual engine::Routine DownloadAssetBundleAndSave(std::vector<QuickAssetBundleModel>* quickAssetBundleModels,
                                                     std::function<void()> OnSuccess,
                                                     std::function<void()> OnFailed) = 0;
};

class QuickAssetBundleService : public IQuickAssetBundle {
 public:
  static constexpr const char* KestovarStoreFolder = "KestovarStore";
  static constexpr const char* gameBundleFolder = "KestovarBundle";
  static constexpr std::int32_t kTimeOutSeconds = 10;

  QuickAssetBundleService(std::shared_ptr<IFileService> fileService, std::shared_ptr<INetworkService> networkService);

  // Sets each model's fileExist; OnDownloadInit when any is missing, else OnStart.
  void AssetBundleExist(std::vector<QuickAssetBundleModel>& quickAssetBundleModels,
                        std::function<void()> OnDownloadInit, std::function<void()> OnStart) override;
  // Routine: downloads the models without fileExist in order (the list outlives the routine);
  // the first failed download or write calls OnFailed and ends it.
  engine::Routine DownloadAssetBundleAndSave(std::vector<QuickAssetBundleModel>* quickAssetBundleModels,
                                             std::function<void()> OnSuccess, std::function<void()> OnFailed) override;
  // <data folder>/KestovarStore/KestovarBundle/<fileName>; "" for a name that is not a plain file name.
  std::string GetBundlePath(const std::string& fileName) const;

 private:
  std::shared_ptr<IFileService> _fileService;
  std::shared_ptr<INetworkService> _networkService;
};
