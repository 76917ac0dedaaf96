// The base of every component that reads or writes the content store's files (see README.md):
// the three store folders under the data folder, the catalogue fetch with its id index, the
// checks for cached thumbnails and bundles, the thumbnail download and load, the bundle
// download, the reading of a cached bundle, and the download log.
//
// Files: KestovarStore/KestovarImage/<title>.png holds a thumbnail's bytes as downloaded (PNG or
// JPEG), KestovarStore/KestovarBundle/<title> a bundle's. A name becomes part of a path only
// when it is a plain file name (engine::IsPlainFileName); any other is skipped by the checks and
// loads and fails every download and bundle read without a file being touched. Downloads are
// written atomically, so a transfer cut short never counts as cached.
//
// Routines below are started by the subclass on itself (`StartRoutine(FetchGameData(...))`);
// each calls at most one of its callbacks, and a callback that throws is logged, never turned
// into the other callback. Absent callbacks are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/TextAsset.h"
#include "game/services/store/NamedAssets.h"
#include "game/services/store/StoreModel.h"

class GameStore : public engine::Component {
 public:
  using Store = kestovarstudio::GameStoreModel::Store;
  using Callback = std::function<void()>;

  static constexpr const char* kStoreFolderName = "KestovarStore";
  static constexpr const char* kThumbnailFolderName = "KestovarImage";
  static constexpr const char* kBundleFolderName = "KestovarBundle";
  static constexpr const char* kDownloadLogPath = "/KVR/TNVVORNEX-StoreDownloads.php";
  static constexpr const char* kFailedDownloadLogPath = "/KVR/StoreDownload.php";
  // A stalled image server must not hold the store's blocking progress popup up for good.
  static constexpr std::int32_t kThumbnailTimeoutSeconds = 10;

  // --- Store folders and files (from the running engine's data folder, each time) ---
  static std::filesystem::path KestovarStoreFolderPath();
  static std::filesystem::path ThumbnailFolderPath();
  static std::filesystem::path GameBundleFolderPath();
  // <ThumbnailFolderPath>/<title>.png; nullopt when the title is not a plain file name.
  static std::optional<std::filesystem::path> ThumbnailFilePath(const std::string& title);
  // <GameBundleFolderPath>/<bundleName>; nullopt when the name is not a plain file name.
  static std::optional<std::filesystem::path> BundleFilePath(const std::string& bundleName);
  // Whether the bundle of that name is cached (false for a name that is not a plain file name).
  static bool HasCachedBundle(const std::string& bundleName);

  // Creates the missing store folders (store, then thumbnails, then bundles).
  static void CreateDirectory();
  // All three folders exist.
  static bool IsDirectoryCreated();

  // --- Reading a cached bundle (routines; start them on any active component) ---
  // All assets of kind T (Texture2D, AudioClip, TextAsset) of the cached bundle `bundleName`, by
  // name in manifest order. A missing file or a name that is not a plain file name fails at
  // once, before anything is opened; a file that is not a bundle fails, and that cached copy is
  // removed (logged) so that the store offers it for download again - unless the file was only
  // open elsewhere or was replaced meanwhile. The bundle is always unloaded, keeping the assets
  // handed out.
  template <class T>
  static engine::Routine LoadBundle(std::string bundleName, std::function<void(NamedAssets<T>)> OnSuccess,
                                    Callback OnFailed);
  // The same, plus the bundle's text asset `configFileName` decoded as a U (absent when the
  // bundle has no such asset). A configuration that does not decode fails the load, with
  // "Failed to Load Bundle: " and the reader's message; OnSuccess then never runs.
  template <class T, class U>
  static engine::Routine LoadBundle(std::string bundleName,
                                    std::function<void(NamedAssets<T>, std::optional<U>)> OnSuccess,
                                    Callback OnFailed, std::string configFileName);
  // Whether the cached bundle `bundleName` opens, read and decoded at once on the calling (main)
  // thread and unloaded again: for a step that must know before it answers, where LoadBundle's
  // frames of waiting would leave the press unanswered. A copy that does not open is removed
  // just as LoadBundle removes it.
  static bool CachedBundleOpens(const std::string& bundleName);

  // The records of a catalogue text (a JSON array of Store), in order; an element that does not
  // read as a record is left out with a warning naming `source`. Throws the reader's exception
  // when the text is not JSON or not an array.
  static std::vector<Store> ParseCatalogue(const std::string& text, const std::string& source);

  // The device facts the download log sends.
  static std::string DeviceModel();
  static std::string OperatingSystemDescription();

 protected:
  // The id index: each id once, in the order ids were first inserted, naming the position in
  // storeData of the latest record with that id.
  struct StoreIndex {
    std::vector<std::pair<std::int32_t, std::size_t>> entries;
    void clear() { entries.clear(); }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    void Put(std::int32_t id, std::size_t position);
    std::optional<std::size_t> Find(std::int32_t id) const;
  };

  // The catalogue in server order; replaced by each fetch that brings records.
  std::vector<Store> storeData;
  // The id index of storeData.
  StoreIndex storeDictionary;
  // Records whose thumbnail file is missing, filled by CheckThumbnailInStorage.
  std::vector<Store> downloadImagesData;

  // Routine: shows the progress popup "Loading Data\n Please Wait", waits 0.1 s, GETs `url`
  // with the time-out (whole seconds) and decodes a JSON array of Store into storeData and the
  // index. A failed request, a text that is not a JSON array, or an empty list calls OnFailed
  // and leaves the records as they were. An element that does not read as a record is left out
  // with a warning. Never hides the popup.
  engine::Routine FetchGameData(std::string url, Callback OnSuccess, Callback OnFailed, std::int32_t timeOut);
  // Rebuilds the index from storeData; false (index kept) when storeData is empty.
  bool BuildModelData();

  // Marks the cached thumbnails of the indexed records and collects the missing ones.
  void CheckThumbnailInStorage(Callback OnSuccess);
  // Sets hasBundleAvailable on every indexed record from whether its bundle file exists.
  void CheckBundleInStorage(Callback OnSuccess);
  // Routine: GETs each record's thumbnailUrl in turn (kThumbnailTimeoutSeconds) and stores the
  // bytes as its thumbnail file; OnSuccess after the last one.
  engine::Routine DownloadThumbnailAndSave(std::vector<Store> downloadImage, Callback OnSuccess);
  // Routine: decodes the cached thumbnails of `*stores` (a list this component owns, normally
  // &storeData) into their `thumbnail`, one record per frame; OnSuccess after the last one.
  engine::Routine LoadThumbnailFromStorage(std::vector<Store>* stores, Callback OnSuccess);

  // Routine: GETs the record's bundleUrl with the time-out and stores the bytes as its bundle
  // file (creating the store folders first when they are missing); then OnSuccess. No address,
  // a failed request or a failed write calls OnFailed and leaves no file behind.
  engine::Routine DownloadAssetBundleAndSave(Store store, Callback OnSuccess, Callback OnFailed,
                                             std::int32_t timeOut);

  // Routine: POSTs the download log form (Product, ProductType, DeviceModel, OperatingSystem,
  // ApplicationVersion) to kDownloadLogPath on the maker's server; the answer is ignored.
  engine::Routine LogDownload(Store product);
  // The same form to kFailedDownloadLogPath.
  engine::Routine LogFailDownload(Store product);
  // The fields of the download log, in order.
  static std::vector<std::pair<std::string, std::string>> DownloadLogForm(const Store& product);

  // Empties storeData and the index, with the flag also releasing unused assets.
  void ClearStore(bool unloadUnusedAssets);

  // The indexed record with that id, or null.
  Store* IndexedRecord(std::int32_t id);

 private:
  // A cached file's identity when an open began: a download renames a fresh copy over it.
  struct CachedFile {
    std::uintmax_t device = 0, inode = 0;
  };
  static std::optional<CachedFile> CachedFileOf(const std::filesystem::path& path);
  // Removes the cached bundle `bundleName` whose open failed with `why`, when that failure was
  // the file's own: not another open holding it, and the same file still in its place.
  static void DiscardUnopenedBundle(const std::string& bundleName, const std::optional<CachedFile>& opened,
                                    const std::string& why);
  // Runs LoadBundle's receiver; what it throws is logged, never turned into a failure.
  static void CallReceiver(const Callback& receive);
  engine::Routine PostDownloadForm(std::string path, Store product);
};

// --- implementation ---

template <class T, class U>
engine::Routine GameStore::LoadBundle(std::string bundleName,
                                      std::function<void(NamedAssets<T>, std::optional<U>)> OnSuccess,
                                      Callback OnFailed, std::string configFileName) {
  const auto path = BundleFilePath(bundleName);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) {
    if (!path) engine::Debug::LogWarning("Bundle name is not a plain file name: \"" + bundleName + "\"");
    if (OnFailed) OnFailed();
    co_return;
  }
  const std::optional<CachedFile> opened = CachedFileOf(*path);
  auto request = engine::AssetBundle::LoadFromFileAsync(path->string());
  co_await request;
  std::shared_ptr<engine::AssetBundle> bundle = request->assetBundle();
  if (!bundle) {
    DiscardUnopenedBundle(bundleName, opened, request->error());
    if (OnFailed) OnFailed();
    co_return;
  }
  NamedAssets<T> assets;
  std::optional<U> config;
  bool decoded = false;
  try {
    std::shared_ptr<engine::TextAsset> text;
    if (!configFileName.empty() && bundle->Contains(configFileName))
      text = bundle->LoadAsset<engine::TextAsset>(configFileName);
    for (auto& asset : bundle->LoadAllAssets<T>()) assets.Put(asset->name, asset);
    if (text) config = nlohmann::json::parse(text->text).template get<U>();
    decoded = true;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Failed to Load Bundle: ") + e.what());
  }
  bundle->Unload(true);
  if (!decoded) {
    if (OnFailed) OnFailed();
    co_return;
  }
  if (OnSuccess) CallReceiver([&] { OnSuccess(std::move(assets), std::move(config)); });
}

template <class T>
engine::Routine GameStore::LoadBundle(std::string bundleName, std::function<void(NamedAssets<T>)> OnSuccess,
                                      Callback OnFailed) {
  std::function<void(NamedAssets<T>, std::optional<nlohmann::json>)> withoutConfig =
      [OnSuccess](NamedAssets<T> assets, std::optional<nlohmann::json>) {
        if (OnSuccess) OnSuccess(std::move(assets));
      };
  co_await LoadBundle<T, nlohmann::json>(std::move(bundleName), std::move(withoutConfig), std::move(OnFailed),
                                            std::string());
}
