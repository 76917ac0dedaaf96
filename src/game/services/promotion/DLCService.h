// The promoted-content service: asks the maker's server for the two promoted liveries, keeps
// them as two store records (reused for every promotion), checks which of their bundles and
// thumbnails are cached, downloads the missing ones into the store's folders, and records the
// liveries as owned.
//
// Every server-given title becomes a file name only when it is a plain file name: the path
// getters answer "" for any other, and a download to "" fails without touching a file. Files
// are written atomically (the file service), so a transfer cut short never counts as cached.
// Routines are started by the caller on one of its own components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/services/promotion/PromotionModels.h"
#include "game/services/store/StoreModel.h"

namespace engine {
class Texture2D;
}
class IFileService;
class INetworkService;

class IDLCService {
 public:
  using Store = kestovarstudio::GameStoreModel::Store;
  using Callback = std::function<void()>;

  virtual ~IDLCService() = default;

  virtual const Store& locomotiveStore() const = 0;
  virtual void locomotiveStore(Store value) = 0;
  virtual const Store& coachStore() const = 0;
  virtual void coachStore(Store value) = 0;
  virtual engine::Routine FetchDLC(std::string api, std::function<void(DLCModelResponse)> OnSuccess,
                                   std::function<void(std::string)> OnFailed) = 0;
  virtual engine::Routine DownloadAssetBundlesAndSave(std::vector<Store> url, Callback OnSuccess,
                                                      Callback OnFailed) = 0;
  virtual engine::Routine DownloadThumbnailAndSave(std::vector<Store> url, Callback OnSuccess, Callback OnFailed) = 0;
  virtual void BuildModel(const DLCModelResponse& response, Callback OnComplete) = 0;
  virtual void ValidateBundlesInLocalStorage(Callback OnBundlesAvailableInLocalStorage,
                                             std::function<void(std::vector<Store>, std::vector<Store>)>
                                                 OnDownloadRequired) = 0;
  virtual std::string createApi(std::int32_t locomotiveStoreID, std::int32_t coachStoreID) = 0;
  virtual std::string GetThumbnailPath(const std::string& fileName) = 0;
  virtual std::string GetBundlePath(const std::string& fileName) = 0;
  virtual void SaveMetaData(const std::vector<Store>& storeItems) = 0;
};

class DLCService : public IDLCService {
 public:
  static constexpr const char* KestovarStoreFolder = "KestovarStore";
  static constexpr const char* thumbnailFolder = "KestovarImage";
  static constexpr const char* gameBundleFolder = "KestovarBundle";
  static constexpr std::int32_t kFetchTimeOutSeconds = 10;
  // As the store's own bundle downloads: a bundle of several MB must not fail on a slow line.
  static constexpr std::int32_t kBundleTimeOutSeconds = 120;

  DLCService(std::shared_ptr<IFileService> fileService, std::shared_ptr<INetworkService> networkService);

  const Store& locomotiveStore() const override { return locomotiveStore_; }
  void locomotiveStore(Store value) override { locomotiveStore_ = std::move(value); }
  const Store& coachStore() const override { return coachStore_; }
  void coachStore(Store value) override { coachStore_ = std::move(value); }

  // GET of `api` (10 s); an answer without its locomotive or its coach fails.
  engine::Routine FetchDLC(std::string api, std::function<void(DLCModelResponse)> OnSuccess,
                           std::function<void(std::string)> OnFailed) override;
  // One bundle at a time in list order, each written over its bundle file; the first failed
  // download or write calls OnFailed and ends the run (what was written stays).
  engine::Routine DownloadAssetBundlesAndSave(std::vector<Store> url, Callback OnSuccess, Callback OnFailed) override;
  // The same for thumbnails, re-encoded as PNG.
  engine::Routine DownloadThumbnailAndSave(std::vector<Store> url, Callback OnSuccess, Callback OnFailed) override;
  // Copies the two liveries into the two records (TrainIndex 0 when it does not read as one).
  void BuildModel(const DLCModelResponse& response, Callback OnComplete) override;
  // Lists the missing bundles and thumbnails (locomotive first).
  void ValidateBundlesInLocalStorage(Callback OnBundlesAvailableInLocalStorage,
                                     std::function<void(std::vector<Store>, std::vector<Store>)> OnDownloadRequired)
      override;
  std::string createApi(std::int32_t locomotiveStoreID, std::int32_t coachStoreID) override;
  std::string GetThumbnailPath(const std::string& fileName) override;
  std::string GetBundlePath(const std::string& fileName) override;
  // Records each livery as owned: once in its list file and once in the store manager's list.
  void SaveMetaData(const std::vector<Store>& storeItems) override;

 private:
  void MarkCached(const Store& item, bool bundle, std::shared_ptr<engine::Texture2D> thumbnail);

  Store locomotiveStore_;
  Store coachStore_;
  std::shared_ptr<IFileService> _fileService;
  std::shared_ptr<INetworkService> _networkService;
};
