// The loading promotion: the record the maker's web server hands out
// ("/KVR/LoadingBanner.php") and the plain service that fetches it and keeps its picture in the
// cache "Promotion/<EventName>.jpg" of the data folder. PromotionBannerController owns one and
// decides between the cache and a download.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/io/JsonRecord.h"

class INetworkService;
class IFileService;

namespace engine {
class Texture2D;
}

struct PromoBannerModel {
  std::string EventName;  // the event's name; also the cache file's name (without ".jpg")
  std::string ImageUrl;   // address of the picture
};
TRAINSIM_JSON_RECORD(PromoBannerModel, EventName, ImageUrl)

class PromoBanner : public std::enable_shared_from_this<PromoBanner> {
 public:
  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
  using Callback = std::function<void()>;

  static constexpr const char* DICT_NAME = "Promotion";
  static constexpr const char* FILE_EXT = ".jpg";
  // The record request's time-out, in whole seconds.
  static constexpr std::int32_t kTimeOutSeconds = 10;

  // Creates the cache folder when it is missing. Make it with std::make_shared: the routines
  // report only while it is alive.
  PromoBanner(std::string endPoint, std::shared_ptr<INetworkService> networkService,
              std::shared_ptr<IFileService> fileService);

  // Raised on the main thread when FetchPromotion ends: with the record, or with the HTTP
  // service's error text.
  engine::Event<PromoBannerModel> OnSuccess;
  engine::Event<std::string> OnFailed;

  // The cache folder: <data folder>/Promotion.
  static std::string FolderPath();
  // The cache file of the event, or none when the name is not a plain file name (a name from
  // the server never leads outside the folder).
  static std::optional<std::string> CachePath(const PromoBannerModel& model);

  // Routine: one GET of the record address.
  engine::Routine FetchPromotion();
  // No record, or no ".jpg" in the folder named as the event (ignoring case).
  bool IsExpired(const std::optional<PromoBannerModel>& model) const;
  // Not expired, and the event's cache file is there.
  bool IsAvailable(const std::optional<PromoBannerModel>& model) const;
  // The cached picture; a missing or undecodable file calls OnFailed.
  void LoadTextureFromCache(const PromoBannerModel& model, TextureCallback OnSuccess, Callback OnFailed);
  // Routine: downloads ImageUrl, hands the texture to OnSuccess and then writes it to the
  // cache file (a failed write only logs). A failed download calls OnFailed.
  engine::Routine DownloadAndSavePromotionBanner(PromoBannerModel model, TextureCallback OnSuccess, Callback OnFailed);

  const std::string& endPoint() const { return _endPoint; }

 private:
  void Initialized();

  std::string _endPoint;
  std::shared_ptr<INetworkService> _networkService;
  std::shared_ptr<IFileService> _fileService;
};
