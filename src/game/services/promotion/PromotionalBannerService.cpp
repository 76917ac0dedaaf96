/*
 * Fetches the promotion record and its banner, keeps, loads and deletes their local copies, and
 * posts a log entry about a promotion. The work itself is done by the file and network services,
 * to which the fetch, load, save and delete methods pass the caller's callbacks. Network methods
 * return a routine for the caller to run, while file methods return nothing and report through the
 * callbacks. File paths come complete from the caller; the base directory is used only to make the
 * folder.
 */
#include "game/services/promotion/PromotionalBannerService.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/net/ServerSettings.h"
#include "game/core/files/IFileService.h"
#include "game/core/net/INetworkService.h"
#include "game/services/store/GameStore.h"

using engine::Debug;
using engine::Routine;

// Both services are held by shared ownership and used without a null test, so both must be given.
PromotionalBannerService::PromotionalBannerService(std::string api, std::string baseDirectory,
                                                   std::shared_ptr<IFileService> fileService,
                                                   std::shared_ptr<INetworkService> networkService)
    : _api(std::move(api)),
      _baseDirectory(std::move(baseDirectory)),
      _fileService(std::move(fileService)),
      _networkService(std::move(networkService)) {}

// Not a coroutine itself: the network service is called at once, and the routine it returns is
// handed on to the caller.
Routine PromotionalBannerService::FetchLatestPromotionData(std::function<void(PromotionalBannerModel)> OnSuccess,
                                                           std::function<void(std::string)> OnFailed) {
  return _networkService->Fetch<PromotionalBannerModel>(_api, std::move(OnSuccess), std::move(OnFailed),
                                                        kFetchTimeOutSeconds);
}

Routine PromotionalBannerService::DownloadPromotionalBanner(std::string url, TextureCallback OnSuccess,
                                                            Callback OnFailed) {
  return _networkService->DownloadImage(std::move(url), std::move(OnSuccess), std::move(OnFailed));
}

// Form values are text, so the ids are written in decimal: a LocomotiveId of 12 is sent as "12".
engine::FormFields PromotionalBannerService::LogForm(const PromotionalBannerModel& model) {
  return {{"promotion_name", model.PromotionName},
          {"promotion_loco_id", std::to_string(model.LocomotiveId)},
          {"promotion_coach_id", std::to_string(model.CoachId)},
          {"app_Version", engine::Application::version()},
          {"OperatingSystem", GameStore::OperatingSystemDescription()},
          {"DeviceModel", GameStore::DeviceModel()}};
}

// The record is taken by value so that the routine keeps its own copy while suspended, whatever
// becomes of the caller's.
Routine PromotionalBannerService::LogDownload(PromotionalBannerModel promotionalBannerModel) {
  // A failed post ends in this warning. The caller gets no callback either way, so the promotion
  // does not depend on the log.
  std::function<void(std::string)> failed = [](std::string error) {
    Debug::LogWarning("[PromotionalBannerService] The promotion log was not taken: " + error);
  };
  co_await _networkService->Post(engine::ServerSettings::Current().Url(kLogPath), LogForm(promotionalBannerModel),
                                 nullptr, failed, kLogTimeOutSeconds);
}

void PromotionalBannerService::LoadLocalPromotionalModel(const std::string& promotionalBannerModelFilePath,
                                                         std::function<void(PromotionalBannerModel)> OnSuccess,
                                                         Callback OnFailed) {
  // The template argument names the record type that the file is read into, and must match the one
  // SavePromotionalModel writes.
  _fileService->createModelFromDataFile<PromotionalBannerModel>(promotionalBannerModelFilePath, std::move(OnSuccess),
                                                                std::move(OnFailed));
}

void PromotionalBannerService::SavePromotionalModel(const std::optional<PromotionalBannerModel>& promotionalBannerModel,
                                                    const std::string& path, Callback OnSuccess, Callback OnFailed) {
  // Tested before the dereference below, which needs a value. An absent record is logged and
  // reported through OnFailed, and no file is touched.
  if (!promotionalBannerModel) {
    Debug::LogError("Promotional Model is null can't able to save");
    if (OnFailed) OnFailed();
    return;
  }
  // Here the path follows the callbacks, unlike in the image calls, where it comes before them.
  _fileService->SaveJsonFile<PromotionalBannerModel>(*promotionalBannerModel, std::move(OnSuccess),
                                                     std::move(OnFailed), path);
}

void PromotionalBannerService::SaveBannerInLocalStorage(std::shared_ptr<engine::Texture2D> banner,
                                                        const std::string& filepath, Callback OnSuccess,
                                                        Callback OnFailed) {
  // Written as JPEG because LoadBannerFromLocalStorage reads the file back as one.
  _fileService->SaveJpgImage(std::move(banner), filepath, std::move(OnSuccess), std::move(OnFailed));
}

void PromotionalBannerService::LoadBannerFromLocalStorage(const std::string& filePath, TextureCallback OnSuccess,
                                                          Callback OnFailed) {
  _fileService->LoadJpgImage(filePath, std::move(OnSuccess), std::move(OnFailed));
}

void PromotionalBannerService::CreateRequiredDirectory() {
  const std::string folder = engine::Application::persistentDataPath() + "/" + _baseDirectory;
  // Made only when absent, so the call can be repeated. No result is reported to the caller.
  if (!_fileService->DirectoryExist(folder)) _fileService->CreateDirectory(folder);
}

void PromotionalBannerService::DeletePromotionalModel(const std::string& filePath, Callback OnComplete,
                                                      Callback OnFailed) {
  // Removes the record's file alone; the banner is a separate file, so clearing a cached promotion
  // takes DeletePromotionalBanner as well.
  _fileService->DeleteFile(filePath, std::move(OnComplete), std::move(OnFailed));
}

void PromotionalBannerService::DeletePromotionalBanner(const std::string& filePath, Callback OnComplete,
                                                       Callback OnFailed) {
  _fileService->DeleteFile(filePath, std::move(OnComplete), std::move(OnFailed));
}
