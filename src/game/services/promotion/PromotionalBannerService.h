// The promotion service: fetches the promotion record and its banner picture, keeps both in the
// promotion folder, and posts the promotion log. A thin layer over the file and HTTP services;
// it holds only what its constructor was given. Paths are full paths the caller builds.
//
// Routines (Fetch..., Download..., LogDownload) are started by the caller on one of its own
// components and stop silently with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"
#include "game/services/promotion/PromotionModels.h"

namespace engine {
class Texture2D;
}
class IFileService;
class INetworkService;

class IPromotionalBannerService {
 public:
  using Callback = std::function<void()>;
  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

  virtual ~IPromotionalBannerService() = default;

  virtual engine::Routine FetchLatestPromotionData(std::function<void(PromotionalBannerModel)> OnSuccess,
                                                   std::function<void(std::string)> OnFailed) = 0;
  virtual engine::Routine DownloadPromotionalBanner(std::string url, TextureCallback OnSuccess, Callback OnFailed) = 0;
  virtual engine::Routine LogDownload(PromotionalBannerModel promotionalBannerModel) = 0;
  virtual void LoadLocalPromotionalModel(const std::string& promotionalBannerModelFilePath,
                                         std::function<void(PromotionalBannerModel)> OnSuccess, Callback OnFailed) = 0;
  // Without a model: OnFailed and the error "Promotional Model is null can't able to save".
  virtual void SavePromotionalModel(const std::optional<PromotionalBannerModel>& promotionalBannerModel,
                                    const std::string& path, Callback OnSuccess, Callback OnFailed) = 0;
  virtual void SaveBannerInLocalStorage(std::shared_ptr<engine::Texture2D> banner, const std::string& filepath,
                                        Callback OnSuccess, Callback OnFailed) = 0;
  virtual void LoadBannerFromLocalStorage(const std::string& filePath, TextureCallback OnSuccess,
                                          Callback OnFailed) = 0;
  // Makes the promotion folder under the data folder when it is missing.
  virtual void CreateRequiredDirectory() = 0;
  virtual void DeletePromotionalModel(const std::string& filePath, Callback OnComplete, Callback OnFailed) = 0;
  virtual void DeletePromotionalBanner(const std::string& filePath, Callback OnComplete, Callback OnFailed) = 0;
};

class PromotionalBannerService : public IPromotionalBannerService {
 public:
  static constexpr std::int32_t kFetchTimeOutSeconds = 10;
  static constexpr std::int32_t kLogTimeOutSeconds = 10;
  static constexpr const char* kLogPath = "/KVR/Promotional_Banner_Logger.php";

  PromotionalBannerService(std::string api, std::string baseDirectory, std::shared_ptr<IFileService> fileService,
                           std::shared_ptr<INetworkService> networkService);

  // GET of the record's address (10 s), the body decoded as one record.
  engine::Routine FetchLatestPromotionData(std::function<void(PromotionalBannerModel)> OnSuccess,
                                           std::function<void(std::string)> OnFailed) override;
  // GET of the picture, decoded into a texture.
  engine::Routine DownloadPromotionalBanner(std::string url, TextureCallback OnSuccess, Callback OnFailed) override;
  // POST of the promotion log form (kLogPath on the maker's server, 10 s); the answer is ignored.
  engine::Routine LogDownload(PromotionalBannerModel promotionalBannerModel) override;
  void LoadLocalPromotionalModel(const std::string& promotionalBannerModelFilePath,
                                 std::function<void(PromotionalBannerModel)> OnSuccess, Callback OnFailed) override;
  void SavePromotionalModel(const std::optional<PromotionalBannerModel>& promotionalBannerModel,
                            const std::string& path, Callback OnSuccess, Callback OnFailed) override;
  void SaveBannerInLocalStorage(std::shared_ptr<engine::Texture2D> banner, const std::string& filepath,
                                Callback OnSuccess, Callback OnFailed) override;
  void LoadBannerFromLocalStorage(const std::string& filePath, TextureCallback OnSuccess, Callback OnFailed) override;
  void CreateRequiredDirectory() override;
  void DeletePromotionalModel(const std::string& filePath, Callback OnComplete, Callback OnFailed) override;
  void DeletePromotionalBanner(const std::string& filePath, Callback OnComplete, Callback OnFailed) override;

  // The fields of the promotion log, in order.
  static engine::FormFields LogForm(const PromotionalBannerModel& model);

 private:
  std::string _api;
  std::string _baseDirectory;
  std::shared_ptr<IFileService> _fileService;
  std::shared_ptr<INetworkService> _networkService;
};
