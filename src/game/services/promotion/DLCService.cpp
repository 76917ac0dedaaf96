/*
 * Brings a promoted pair of liveries, one locomotive and one coach, from the server into the game
 * store's files. The response of FetchDLC goes through BuildModel into the two member stores,
 * ValidateBundlesInLocalStorage lists what is missing on disk, the two download routines work
 * through those lists, and SaveMetaData records items as owned. The lists hold copies of the
 * stores, so MarkCached carries each download's result back to the members.
 */
#include "game/services/promotion/DLCService.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ServerSettings.h"
#include "game/core/files/IFileService.h"
#include "game/core/files/StoreAPI.h"
#include "game/core/net/INetworkService.h"
#include "game/services/store/GameStore.h"
#include "game/services/store/GameStoreManager.h"
#include "game/services/store/SavedContentModels.h"

using engine::Debug;
using engine::Routine;
using kestovarstudio::GameStoreModel::StoreType;

namespace {
constexpr const char* kLog = "[DLCService] ";
}  // namespace

DLCService::DLCService(std::shared_ptr<IFileService> fileService, std::shared_ptr<INetworkService> networkService)
    : _fileService(std::move(fileService)), _networkService(std::move(networkService)) {}

Routine DLCService::FetchDLC(std::string api, std::function<void(DLCModelResponse)> OnSuccess,
                             std::function<void(std::string)> OnFailed) {
  // An answer missing either half becomes a failure, so OnSuccess only sees a response with both.
  // OnFailed therefore serves both network errors and incomplete answers.
  std::function<void(DLCModelResponse)> checked = [OnSuccess, OnFailed](DLCModelResponse response) {
    if (!response.locomotive || !response.coach) {
      if (OnFailed) OnFailed("The promoted liveries' answer lacks the locomotive or the coach");
      return;
    }
    if (OnSuccess) OnSuccess(std::move(response));
  };
  co_await _networkService->Fetch<DLCModelResponse>(std::move(api), checked, OnFailed, kFetchTimeOutSeconds);
}

void DLCService::MarkCached(const Store& item, bool bundle, std::shared_ptr<engine::Texture2D> thumbnail) {
  Store& own = item.storeType == StoreType::LocomotiveTexture ? locomotiveStore_ : coachStore_;
  // The item is a copy taken earlier. If BuildModel has since put another livery in the member,
  // the titles differ and the late result is dropped.
  if (own.title != item.title) return;
  (bundle ? own.hasBundleAvailable : own.hasThumbnailAvailable) = true;
  if (thumbnail) own.thumbnail = std::move(thumbnail);
}

// Items are handled one after another, and the first failure ends the run. If the second of two
// fails, the first stays saved and marked, OnFailed runs once and OnSuccess does not run. The list
// is taken by value so that the references into it stay valid across each wait.
Routine DLCService::DownloadAssetBundlesAndSave(std::vector<Store> url, Callback OnSuccess, Callback OnFailed) {
  int completed = 0;
  for (const Store& store : url) {
    const std::string path = GetBundlePath(store.title);
    // Turns true only in the save's success callback, so an unusable title, a failed download and
    // a failed write all end in the same check below.
    bool written = false;
    if (!path.empty()) {
      if (!GameStore::IsDirectoryCreated()) GameStore::CreateDirectory();
      // Captures locals of the suspended routine by reference, so the download and the save must
      // both report before the wait ends. It also uses this, so the service has to outlive the
      // routine.
      std::function<void(engine::Bytes)> received = [this, &written, &path](engine::Bytes bytes) {
        _fileService->SaveBytesData(bytes, path, [&written] { written = true; }, nullptr);
      };
      std::function<void()> failed = [&store] {
        Debug::LogWarning(std::string(kLog) + "Bundle download failed: " + store.bundleUrl);
      };
      co_await _networkService->DownloadAssetBundle(store.bundleUrl, received, failed, kBundleTimeOutSeconds);
    }
    if (!written) {
      Debug::LogWarning(std::string(kLog) + "Bundle of \"" + store.title + "\" not saved");
      if (OnFailed) OnFailed();
      co_return;
    }
    MarkCached(store, true, nullptr);
    ++completed;
  }
  Debug::Log(std::string(kLog) + std::to_string(completed) + " bundle(s) saved");
  if (OnSuccess) OnSuccess();
}

// Follows the same stop-at-first-failure scheme as the bundles, but also keeps the decoded picture
// for the member store.
Routine DLCService::DownloadThumbnailAndSave(std::vector<Store> url, Callback OnSuccess, Callback OnFailed) {
  for (const Store& store : url) {
    const std::string path = GetThumbnailPath(store.title);
    bool written = false;
    std::shared_ptr<engine::Texture2D> thumbnail;
    if (!path.empty()) {
      if (!GameStore::IsDirectoryCreated()) GameStore::CreateDirectory();
      std::function<void(std::shared_ptr<engine::Texture2D>)> received =
          [this, &written, &path, &thumbnail](std::shared_ptr<engine::Texture2D> image) {
            // Copied before the next line moves the image away; afterwards it could no longer be
            // read from there.
            thumbnail = image;
            _fileService->SavePngImage(std::move(image), path, [&written] { written = true; }, nullptr);
          };
      std::function<void()> failed = [&store] {
        Debug::LogWarning(std::string(kLog) + "Thumbnail download failed: " + store.thumbnailUrl);
      };
      co_await _networkService->DownloadImage(store.thumbnailUrl, received, failed);
    }
    if (!written) {
      Debug::LogWarning(std::string(kLog) + "Thumbnail of \"" + store.title + "\" not saved");
      if (OnFailed) OnFailed();
      co_return;
    }
    MarkCached(store, false, std::move(thumbnail));
  }
  if (OnSuccess) OnSuccess();
}

// A missing half is read as a default DLCModel, and a TrainIndex that does not parse becomes 0,
// which cannot be told apart from a real index 0. The store type is set here and not taken from
// the response; MarkCached and SaveMetaData later use it to tell locomotive from coach.
void DLCService::BuildModel(const DLCModelResponse& response, Callback OnComplete) {
  auto copy = [](const std::optional<DLCModel>& from, Store& into, StoreType type) {
    const DLCModel model = from.value_or(DLCModel{});
    into.title = model.title;
    into.thumbnailUrl = model.thumbnailUrl;
    into.bundleUrl = model.bundleUrl;
    into.TrainIndex = ParseTrainIndex(model.TrainIndex).value_or(0);
    into.storeType = type;
  };
  copy(response.locomotive, locomotiveStore_, StoreType::LocomotiveTexture);
  copy(response.coach, coachStore_, StoreType::CoachTexture);
  if (OnComplete) OnComplete();
}

// Bundle and thumbnail are checked separately: a locomotive with only its bundle on disk appears
// in the thumbnail list alone. One missing file is enough for OnDownloadRequired, and one of its
// two lists may then be empty; a download routine given an empty list goes straight to OnSuccess.
void DLCService::ValidateBundlesInLocalStorage(
    Callback OnBundlesAvailableInLocalStorage,
    std::function<void(std::vector<Store>, std::vector<Store>)> OnDownloadRequired) {
  std::vector<Store> bundles, thumbnails;
  // A path of "" (a title that is no plain file name) counts as missing, so its download fails.
  auto missing = [this](const std::string& path) { return path.empty() || !_fileService->FileExist(path); };
  for (const Store* store : {&locomotiveStore_, &coachStore_}) {
    if (missing(GetBundlePath(store->title))) bundles.push_back(*store);
    if (missing(GetThumbnailPath(store->title))) thumbnails.push_back(*store);
  }
  if (!bundles.empty() || !thumbnails.empty()) {
    if (OnDownloadRequired) OnDownloadRequired(std::move(bundles), std::move(thumbnails));
  } else if (OnBundlesAvailableInLocalStorage) {
    OnBundlesAvailableInLocalStorage();
  }
}

// IDs 12 and 7 end the query with "loco_id=12&coach_id=7".
std::string DLCService::createApi(std::int32_t locomotiveStoreID, std::int32_t coachStoreID) {
  return engine::ServerSettings::Current().Url("/KVR/FetchSpecificDlc.php?type=both&loco_id=" +
                                               std::to_string(locomotiveStoreID) +
                                               "&coach_id=" + std::to_string(coachStoreID));
}

// An empty string stands for a title without a usable path; callers test for it before touching
// the disk.
std::string DLCService::GetThumbnailPath(const std::string& fileName) {
  auto path = GameStore::ThumbnailFilePath(fileName);
  return path ? path->string() : std::string();
}

std::string DLCService::GetBundlePath(const std::string& fileName) {
  auto path = GameStore::BundleFilePath(fileName);
  return path ? path->string() : std::string();
}

void DLCService::SaveMetaData(const std::vector<Store>& storeItems) {
  for (const Store& item : storeItems) {
    LiveryModel model(item.title, item.TrainIndex);
    // The icon is the item's own thumbnail as passed in. DownloadThumbnailAndSave puts the new
    // texture on the member stores and not on its list, so a copy made before that download lacks
    // it.
    model.icon = item.thumbnail;
    const bool locomotive = item.storeType == StoreType::LocomotiveTexture;
    bool saved = false;
    // With a live manager the livery is added through it; without one the record is written
    // directly to the matching list.
    if (GameStoreManager* manager = GameStoreManager::Instance.get()) {
      saved = locomotive ? manager->AddLocomotiveLivery(std::move(model)) : manager->AddCoachLivery(std::move(model));
    } else {
      std::function<std::string(const LiveryModel&)> key = [](const LiveryModel& r) { return r.liveryName; };
      // The name check comes first, so a title that is not a plain file name never reaches
      // SaveData in this branch.
      saved = engine::IsPlainFileName(item.title) &&
              StoreAPI::SaveData<LiveryModel>(
                  locomotive ? GameStoreManager::kLocomotiveLiveryList : GameStoreManager::kCoachLiveryList, model, key);
    }
    // A failed item is only logged, and the remaining items are still recorded.
    if (!saved) Debug::LogWarning(std::string(kLog) + "Livery \"" + item.title + "\" could not be recorded as owned");
  }
}
