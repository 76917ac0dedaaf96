/*
 * Works out which bundles are already on disk and downloads the others one at a time.
 * AssetBundleExist leaves its verdict in each model's fileExist and DownloadAssetBundleAndSave
 * skips models by that flag, so the check runs first on the same list. Both take their path from
 * GetBundlePath, so the file checked is the file written.
 */
#include "game/services/promotion/QuickAssetBundleService.h"

#include <utility>

#include "game/core/files/IFileService.h"
#include "game/core/net/INetworkService.h"
#include "game/services/store/GameStore.h"

QuickAssetBundleService::QuickAssetBundleService(std::shared_ptr<IFileService> fileService,
                                                 std::shared_ptr<INetworkService> networkService)
    : _fileService(std::move(fileService)), _networkService(std::move(networkService)) {}

std::string QuickAssetBundleService::GetBundlePath(const std::string& fileName) const {
  auto path = GameStore::BundleFilePath(fileName);
  return path ? path->string() : std::string();
}

void QuickAssetBundleService::AssetBundleExist(std::vector<QuickAssetBundleModel>& quickAssetBundleModels,
                                               std::function<void()> OnDownloadInit, std::function<void()> OnStart) {
  bool missing = false;
  for (auto& model : quickAssetBundleModels) {
    // A refused name gives an empty path and counts as missing, so it leads to OnDownloadInit and
    // then fails in the download. An empty list has nothing missing and goes to OnStart.
    const std::string path = GetBundlePath(model.assetBundelName);
    model.fileExist = !path.empty() && _fileService->FileExist(path);
    missing = missing || !model.fileExist;
  }
  if (missing) {
    if (OnDownloadInit) OnDownloadInit();
  } else if (OnStart) {
    OnStart();
  }
}

engine::Routine QuickAssetBundleService::DownloadAssetBundleAndSave(
    std::vector<QuickAssetBundleModel>* quickAssetBundleModels, std::function<void()> OnSuccess,
    std::function<void()> OnFailed) {
  for (auto& model : *quickAssetBundleModels) {
    if (model.fileExist) continue;
    const std::string path = GetBundlePath(model.assetBundelName);
    // Set only by the save's success callback, so a refused name, a failed download and a failed
    // write all end in the one test below.
    bool written = false;
    if (!path.empty()) {
      if (!GameStore::IsDirectoryCreated()) GameStore::CreateDirectory();
      std::function<void(engine::Bytes)> received = [this, &written, &path](engine::Bytes bytes) {
        _fileService->SaveBytesData(bytes, path, [&written] { written = true; }, nullptr);
      };
      std::function<void()> failed = [] {};
      co_await _networkService->DownloadAssetBundle(model.assetBundelURL, received, failed, kTimeOutSeconds);
    }
    if (!written) {
      if (OnFailed) OnFailed();
      co_return;
    }
    // Keeps the progress: after a later failure, a second call with the same list resumes at the
    // first bundle still missing.
    model.fileExist = true;
  }
  if (OnSuccess) OnSuccess();
}
