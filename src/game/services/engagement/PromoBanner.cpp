/*
 * Fetches the promotion record through the network service and keeps its picture on disk through
 * the file service. FetchPromotion reports through the two events; with the record in hand, a
 * caller asks IsAvailable and then picks LoadTextureFromCache or DownloadAndSavePromotionBanner,
 * which report through the callbacks passed to them. Both get their file from CachePath, which
 * stands between a server-given event name and the disk.
 */
#include "game/services/engagement/PromoBanner.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "game/core/files/IFileService.h"
#include "game/core/net/INetworkService.h"

using namespace engine;

namespace {

// The casts matter: std::tolower is undefined for negative values other than EOF, and bytes above
// 127 are negative where char is signed.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

PromoBanner::PromoBanner(std::string endPoint, std::shared_ptr<INetworkService> networkService,
                         std::shared_ptr<IFileService> fileService)
    : _endPoint(std::move(endPoint)), _networkService(std::move(networkService)), _fileService(std::move(fileService)) {
  Initialized();
  Debug::Log("Path " + FolderPath());
}

void PromoBanner::Initialized() {
  if (_fileService && !_fileService->DirectoryExist(FolderPath())) _fileService->CreateDirectory(FolderPath());
}

std::string PromoBanner::FolderPath() { return Application::persistentDataPath() + "/" + DICT_NAME; }

std::optional<std::string> PromoBanner::CachePath(const PromoBannerModel& model) {
  const std::string fileName = model.EventName + FILE_EXT;
  // The bare name is checked as well as the full one, because an empty EventName would still give
  // the file name ".jpg".
  if (!IsPlainFileName(model.EventName) || !IsPlainFileName(fileName)) return std::nullopt;
  return FolderPath() + "/" + fileName;
}

Routine PromoBanner::FetchPromotion() {
  // The routine runs on the controller's object and may outlive this service: results go to
  // the events only while it is alive.
  std::weak_ptr<PromoBanner> weak = weak_from_this();
  // Copied into the routine's frame before the wait, so the request does not need this object's
  // members if the service is destroyed meanwhile.
  std::shared_ptr<INetworkService> service = _networkService;
  std::string endPoint = _endPoint;
  std::function<void(PromoBannerModel)> ok = [weak](PromoBannerModel model) {
    if (auto self = weak.lock()) self->OnSuccess.Invoke(std::move(model));
  };
  INetworkService::FailedWithText failed = [weak](std::string error) {
    if (auto self = weak.lock()) self->OnFailed.Invoke(std::move(error));
  };
  if (!service) {
    failed("no network service");
    co_return;
  }
  co_await service->Fetch<PromoBannerModel>(endPoint, ok, failed, kTimeOutSeconds);
}

// Expired means only that no matching file is listed; no date is compared. The callback fills a
// local by reference, so the result depends on FileExist calling it before returning.
bool PromoBanner::IsExpired(const std::optional<PromoBannerModel>& model) const {
  if (!model || !_fileService) return true;
  const std::string wanted = model->EventName + FILE_EXT;
  bool found = false;
  _fileService->FileExist(
      FolderPath(), FILE_EXT,
      [&](std::vector<std::string> names) {
        found = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsIgnoringCase(n, wanted); });
      },
      {});
  return !found;
}

// The listing ignores case but the final check uses the exact path. For the event "Sale", a listed
// "sale.jpg" passes the first test, yet on a case-sensitive file system the second fails and the
// picture is downloaded. A null file service already counts as expired, so the last line does not
// dereference it.
bool PromoBanner::IsAvailable(const std::optional<PromoBannerModel>& model) const {
  if (!model || IsExpired(model)) return false;
  std::optional<std::string> path = CachePath(*model);
  return path && _fileService->FileExist(*path);
}

void PromoBanner::LoadTextureFromCache(const PromoBannerModel& model, TextureCallback OnSuccess, Callback OnFailed) {
  std::optional<std::string> path = CachePath(model);
  if (!path || !_fileService) {
    Debug::LogError("Banner is not available at " + FolderPath() + "/" + model.EventName + FILE_EXT);
    if (OnFailed) OnFailed();
    return;
  }
  _fileService->LoadJpgImage(*path, std::move(OnSuccess), std::move(OnFailed));
}

Routine PromoBanner::DownloadAndSavePromotionBanner(PromoBannerModel model, TextureCallback OnSuccess,
                                                    Callback OnFailed) {
  std::optional<std::string> path = CachePath(model);
  std::shared_ptr<INetworkService> network = _networkService;
  std::shared_ptr<IFileService> files = _fileService;
  if (!path) {
    Debug::LogError("[PromoBanner] Not downloading the promotion \"" + model.EventName +
                    "\": its name is not a plain file name");
    if (OnFailed) OnFailed();
    co_return;
  }
  if (!network || !files) {
    if (OnFailed) OnFailed();
    co_return;
  }
  // The caller gets the texture before the write starts, so a failed save does not cost it the
  // picture. The lambda holds its own file service pointer and path and does not touch this
  // object.
  TextureCallback received = [OnSuccess = std::move(OnSuccess), files, path = *path](std::shared_ptr<Texture2D> texture) {
    if (OnSuccess) OnSuccess(texture);
    files->SaveJpgImage(std::move(texture), path, {}, {});
  };
  co_await network->DownloadImage(model.ImageUrl, std::move(received), std::move(OnFailed));
}
