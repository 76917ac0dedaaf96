/*
 * Keeps a store catalogue in memory and its thumbnails and bundles as files under the persistent
 * data folder. A successful fetch replaces storeData and rebuilds the id index; the two storage
 * checks then walk that index and set flags on the records, and the thumbnail check also gathers
 * the records a download pass needs. Positions in the index are only meaningful for the storeData
 * they were built from, so the two change together. Network and decoding steps are coroutines that
 * finish by calling a callback, and titles are tested as plain file names before they become
 * paths.
 */
#include "game/services/store/GameStore.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Resources.h"
#include "engine/io/Texture2D.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/ServerSettings.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/ProgressDilouge.h"

using namespace engine;
namespace fs = std::filesystem;
using kestovarstudio::GameStoreModel::ToString;

namespace {

constexpr const char* kLoadingText = "Loading Data\n Please Wait";
// The engine's reason when the file is open elsewhere: then the copy on disk may well be sound.
constexpr const char* kBundleAlreadyOpen = "this bundle is already open";

// Runs a callback; a failure inside it is the caller's own and is only logged.
void Call(const GameStore::Callback& cb, const char* context) {
  // Calling an empty std::function throws bad_function_call, which the handler below would log as
  // a failure of the callback, so an absent one returns first.
  if (!cb) return;
  try {
    cb();
  } catch (const std::exception& e) {
    Debug::LogError(std::string(context) + e.what());
  } catch (...) {
    Debug::LogError(std::string(context) + "unknown error");
  }
}

// Strips blanks and double quotes from both ends. For the 12 characters "Some Linux" with its
// quotes, first is 1 and last is 10, so substr(1, 10) gives the bare name. Text made only of such
// characters gives an empty string.
std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n\"");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\"");
  return s.substr(first, last - first + 1);
}

// A file that cannot be opened gives the same empty string as a blank first line, so DeviceModel
// needs only one test for both.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (in) std::getline(in, line);
  return Trimmed(line);
}

}  // namespace

// --- folders and files ---

fs::path GameStore::KestovarStoreFolderPath() { return fs::path(Application::persistentDataPath()) / kStoreFolderName; }
fs::path GameStore::ThumbnailFolderPath() { return KestovarStoreFolderPath() / kThumbnailFolderName; }
fs::path GameStore::GameBundleFolderPath() { return KestovarStoreFolderPath() / kBundleFolderName; }

std::optional<fs::path> GameStore::ThumbnailFilePath(const std::string& title) {
  if (!IsPlainFileName(title)) return std::nullopt;
  // The extension is appended rather than replaced, so a title with a dot keeps all of it: "Red.2"
  // becomes "Red.2.png".
  return ThumbnailFolderPath() / (title + ".png");
}

std::optional<fs::path> GameStore::BundleFilePath(const std::string& bundleName) {
  if (!IsPlainFileName(bundleName)) return std::nullopt;
  return GameBundleFolderPath() / bundleName;
}

bool GameStore::HasCachedBundle(const std::string& bundleName) {
  const auto path = BundleFilePath(bundleName);
  std::error_code ec;
  // Looks only at whether a regular file exists, not at its contents; CachedBundleOpens is the
  // test that reads it. With the error_code overload a failed lookup gives false instead of
  // throwing.
  return path && fs::is_regular_file(*path, ec);
}

void GameStore::CreateDirectory() {
  // The parent folder comes first, and one that cannot be created is logged without stopping the
  // others.
  for (const fs::path& folder : {KestovarStoreFolderPath(), ThumbnailFolderPath(), GameBundleFolderPath()}) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) continue;
    // For a missing folder the lookup above may have left an error in ec; this call overwrites it,
    // so the test below sees only the result of the creation.
    fs::create_directories(folder, ec);
    if (ec) Debug::LogError("Failed to create the store folder " + folder.string() + ": " + ec.message());
  }
}

bool GameStore::IsDirectoryCreated() {
  std::error_code ec;
  return fs::is_directory(KestovarStoreFolderPath(), ec) && fs::is_directory(ThumbnailFolderPath(), ec) &&
         fs::is_directory(GameBundleFolderPath(), ec);
}

// --- device facts ---

std::string GameStore::DeviceModel() {
  std::string model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  // Puts the vendor in front unless the model already starts with it. With vendor "Maker", model
  // "Maker Book" stays as it is, "Book" becomes "Maker Book", and an empty model becomes "Maker".
  if (!vendor.empty() && model.rfind(vendor, 0) != 0) model = model.empty() ? vendor : vendor + " " + model;
  if (!model.empty()) return model;
  // Reached only when neither file gave any text; the answer is then the machine type, such as
  // "Linux x86_64".
  utsname names{};
  if (uname(&names) == 0) return std::string("Linux ") + names.machine;
  return "Linux";
}

std::string GameStore::OperatingSystemDescription() {
  std::string pretty;
  std::ifstream in("/etc/os-release");
  // When the file cannot be opened the first getline fails, the loop does not run, and the
  // description falls back to the kernel alone.
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // The prefix PRETTY_NAME= is 12 characters long; Trimmed then removes the quotes that
      // usually surround the value.
      pretty = Trimmed(line.substr(12));
      break;
    }
  }
  utsname names{};
  std::string kernel = uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "Linux";
  return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}

// --- the id index ---

void GameStore::StoreIndex::Put(std::int32_t id, std::size_t position) {
  // A repeated id keeps its place in the order but takes the newer position: ids 7, 3, 7 at
  // positions 0, 1, 2 leave the entries (7, 2) and (3, 1). The search is linear, so building the
  // index costs time quadratic in the number of ids.
  for (auto& entry : entries) {
    if (entry.first == id) {
      entry.second = position;
      return;
    }
  }
  entries.emplace_back(id, position);
}

std::optional<std::size_t> GameStore::StoreIndex::Find(std::int32_t id) const {
  for (const auto& entry : entries)
    if (entry.first == id) return entry.second;
  return std::nullopt;
}

// The pointer leads into storeData, so it must not be kept across a co_await or any change to that
// vector. A position beyond the end gives null.
GameStore::Store* GameStore::IndexedRecord(std::int32_t id) {
  const auto position = storeDictionary.Find(id);
  if (!position || *position >= storeData.size()) return nullptr;
  return &storeData[*position];
}

bool GameStore::BuildModelData() {
  if (storeData.empty()) return false;
  storeDictionary.clear();
  for (std::size_t i = 0; i < storeData.size(); ++i) storeDictionary.Put(storeData[i].id, i);
  return true;
}

// --- catalogue ---

std::vector<GameStore::Store> GameStore::ParseCatalogue(const std::string& text, const std::string& source) {
  // Text that is not JSON throws here, out of this method, and FetchGameData turns that into its
  // failure callback. A single bad element only reaches the lambda below and the rest are still
  // read.
  const nlohmann::json doc = nlohmann::json::parse(text);
  return ReadRecordList<Store>(doc, [&source](const SkippedRecord& s) {
    Debug::LogWarning("Store catalogue: skipped " + DescribeSkippedRecord(s, source));
  });
}

// The address and callbacks are taken by value because the coroutine uses them after it has been
// suspended, when the caller's own objects may be gone.
Routine GameStore::FetchGameData(std::string url, Callback OnSuccess, Callback OnFailed, std::int32_t timeOut) {
  if (ProgressDilouge* progress = Popup<ProgressDilouge>::Setup()) progress->Show(kLoadingText);
  co_await WaitForSeconds{0.1f};
  auto request = HttpRequest::Get(url);
  request->timeout = timeOut;
  co_await request->Send();
  if (request->result() != HttpResult::Success) {
    Debug::LogWarning("Store catalogue " + url + " failed: " + request->error());
    Call(OnFailed, "Store catalogue failure handler failed: ");
    co_return;
  }
  // The text is held in its own string because the request is released before parsing.
  const std::string text = request->text();
  request.reset();
  std::vector<Store> records;
  try {
    // Parsing fills a local list, so an exception or an empty answer leaves storeData and its
    // index untouched.
    records = ParseCatalogue(text, url);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Failed to parse store JSON: ") + e.what());
    Call(OnFailed, "Store catalogue failure handler failed: ");
    co_return;
  }
  // An empty answer leaves the records and the index as they were.
  if (records.empty()) {
    Debug::LogWarning("Store catalogue " + url + " holds no records");
    Call(OnFailed, "Store catalogue failure handler failed: ");
    co_return;
  }
  // No co_await stands between the replacement and the rebuild, so the routine is not suspended
  // while positions refer to the old list. The callback comes last and can therefore run the
  // storage checks at once.
  storeData = std::move(records);
  BuildModelData();
  Call(OnSuccess, "Store catalogue handler failed: ");
}

void GameStore::CheckThumbnailInStorage(Callback OnSuccess) {
  // Starting from an empty list keeps a repeated check from adding the same missing records twice.
  downloadImagesData.clear();
  // Walking the index rather than storeData means that, of several records sharing an id, only the
  // latest is checked.
  for (const auto& [id, position] : storeDictionary.entries) {
    if (position >= storeData.size()) continue;
    Store& record = storeData[position];
    if (record.title.empty()) continue;
    const auto path = ThumbnailFilePath(record.title);
    if (!path) {
      Debug::LogWarning("Store item title is not a plain file name, skipped: \"" + record.title + "\"");
      continue;
    }
    std::error_code ec;
    if (fs::is_regular_file(*path, ec)) {
      record.hasThumbnailAvailable = true;
    } else {
      Debug::LogWarning("Thumbnail missing → " + record.title + " (expected: " + path->string() + ")");
      // The list holds copies, which is why DownloadThumbnailAndSave writes its outcome back
      // through IndexedRecord.
      downloadImagesData.push_back(record);
    }
  }
  Call(OnSuccess, "Thumbnail check handler failed: ");
}

void GameStore::CheckBundleInStorage(Callback OnSuccess) {
  for (const auto& [id, position] : storeDictionary.entries) {
    if (position >= storeData.size()) continue;
    Store& record = storeData[position];
    // The title doubles as the bundle's file name. A record whose title cannot serve as one keeps
    // the flag it had.
    if (record.title.empty() || !IsPlainFileName(record.title)) continue;
    record.hasBundleAvailable = HasCachedBundle(record.title);
  }
  Call(OnSuccess, "Bundle check handler failed: ");
}

// Works through the records one at a time. A failure is logged where there is a message for it and
// the loop goes on, so OnSuccess marks the end of the pass, not that each file was saved.
Routine GameStore::DownloadThumbnailAndSave(std::vector<Store> downloadImage, Callback OnSuccess) {
  for (std::size_t i = 0; i < downloadImage.size(); ++i) {
    const Store record = downloadImage[i];
    const auto path = ThumbnailFilePath(record.title);
    bool saved = false;
    // A record without a usable title or address sends no request and goes on with saved still
    // false.
    if (path && !record.thumbnailUrl.empty()) {
      auto request = HttpRequest::Get(record.thumbnailUrl);
      request->timeout = kThumbnailTimeoutSeconds;
      co_await request->Send();
      if (request->result() == HttpResult::Success) {
        std::error_code ec;
        fs::create_directories(path->parent_path(), ec);
        std::string error;
        if (WriteFileAtomic(*path, request->data(), &error)) saved = true;
        else Debug::LogError("⚠️ Error saving thumbnail for " + record.title + ": " + error);
      } else {
        Debug::LogWarning("Thumbnail download failed for " + record.title + ": " + request->error());
      }
    }
    // The catalogue may have been replaced during the request, so the record is looked up again by
    // id. The title must match too, since it names the file: if id 5 now carries another title,
    // this result says nothing about it and the flag stays.
    if (Store* indexed = IndexedRecord(record.id); indexed && indexed->title == record.title) {
      indexed->hasThumbnailAvailable = saved;
    }
  }
  Call(OnSuccess, "Thumbnail download handler failed: ");
}

Routine GameStore::LoadThumbnailFromStorage(std::vector<Store>* stores, Callback OnSuccess) {
  // The size is read again on each pass and the reference below taken anew, because the list may
  // change while the routine waits for a frame. A null list goes straight to the callback.
  for (std::size_t i = 0; stores && i < stores->size(); ++i) {
    Store& record = (*stores)[i];
    const auto path = ThumbnailFilePath(record.title);
    std::error_code ec;
    if (path && fs::is_regular_file(*path, ec)) {
      std::string error;
      auto bytes = ReadBinaryFile(*path, &error);
      auto texture = std::make_shared<Texture2D>(2, 2);
      if (bytes && texture->LoadImage(*bytes, &error)) {
        texture->name = record.title;
        record.thumbnail = std::move(texture);
      } else {
        // The file exists but could not be read or decoded, so the record stops counting as having
        // a thumbnail. The file itself stays on disk.
        record.hasThumbnailAvailable = false;
        Debug::LogError("Failed to load the texture" + error);
      }
    }
    co_await NextFrame{};
  }
  Call(OnSuccess, "Thumbnail load handler failed: ");
}

// --- bundle download ---

Routine GameStore::DownloadAssetBundleAndSave(Store store, Callback OnSuccess, Callback OnFailed, std::int32_t timeOut) {
  // Address and title are both checked before any folder is created or request sent.
  if (store.bundleUrl.empty()) {
    Debug::Log("Bundle url is null");
    Call(OnFailed, "Bundle download failure handler failed: ");
    co_return;
  }
  const auto path = BundleFilePath(store.title);
  if (!path) {
    Debug::LogError("Failed to store Bundle: the title \"" + store.title + "\" is not a plain file name");
    Call(OnFailed, "Bundle download failure handler failed: ");
    co_return;
  }
  if (!IsDirectoryCreated()) CreateDirectory();
  auto request = HttpRequest::GetBundle(store.bundleUrl);
  request->timeout = timeOut;
  co_await request->Send();
  if (request->result() != HttpResult::Success) {
    Debug::LogWarning("Bundle download failed for " + store.title + ": " + request->error());
    Call(OnFailed, "Bundle download failure handler failed: ");
    co_return;
  }
  // The bytes are taken out of the request before it is released; the write below needs them.
  const Bytes body = request->TakeData();
  request.reset();
  std::string error;
  // The target path is first touched here, after a successful answer, so a failed request leaves
  // an earlier cached copy in place.
  if (!WriteFileAtomic(*path, body, &error)) {
    Debug::LogError("Failed to store Bundle: " + error);
    Call(OnFailed, "Bundle download failure handler failed: ");
    co_return;
  }
  // No record's flag changes here; hasBundleAvailable follows the file at the next
  // CheckBundleInStorage.
  Call(OnSuccess, "Bundle download handler failed: ");
}

// --- a cached bundle that does not open ---

std::optional<GameStore::CachedFile> GameStore::CachedFileOf(const fs::path& path) {
  struct stat st {};
  // lstat describes a symbolic link itself rather than its target, which matches fs::remove, since
  // that removes the link too. Device and inode are kept together because inode numbers are unique
  // only within one device.
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return CachedFile{static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino)};
}

bool GameStore::CachedBundleOpens(const std::string& bundleName) {
  const auto path = BundleFilePath(bundleName);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return false;
  // Taken before the open: if a download replaces the file while it is being read, the later
  // comparison sees a different file. Taken afterwards, it would describe the new copy and let
  // that one be removed.
  const std::optional<CachedFile> opened = CachedFileOf(*path);
  std::string why;
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(path->string(), &why);
  if (!bundle) {
    DiscardUnopenedBundle(bundleName, opened, why);
    return false;
  }
  // The bundle was opened only as a test; left open, it could make a later open fail as already
  // open.
  bundle->Unload(true);
  return true;
}

void GameStore::DiscardUnopenedBundle(const std::string& bundleName, const std::optional<CachedFile>& opened,
                                      const std::string& why) {
  const auto path = BundleFilePath(bundleName);
  // Without a known identity, or when the bundle is open elsewhere, the failure does not show that
  // the file is bad, so it stays.
  if (!path || !opened || why == kBundleAlreadyOpen || AssetBundle::IsOpen(path->string())) return;
  const auto now = CachedFileOf(*path);
  // For example, inode 41 at the open and 57 now means a fresh copy was renamed into place, and
  // that copy is kept.
  if (!now || now->device != opened->device || now->inode != opened->inode) return;
  std::error_code ec;
  // remove returns false without an error when the file is already gone, and then neither message
  // is logged.
  if (fs::remove(*path, ec))
    Debug::LogWarning("Cached bundle " + path->string() + " does not open (" + why +
                      "); removed, so that it downloads again");
  else if (ec)
    Debug::LogError("Cached bundle " + path->string() + " does not open and cannot be removed: " + ec.message());
}

// Gives the LoadBundle template in the header a way to reach Call, which is visible only in this
// source file.
void GameStore::CallReceiver(const Callback& receive) { Call(receive, "Failed to Load Bundle: "); }

// --- download log ---

std::vector<std::pair<std::string, std::string>> GameStore::DownloadLogForm(const Store& product) {
  return {{"Product", product.title},
          {"ProductType", ToString(product.storeType)},
          {"DeviceModel", DeviceModel()},
          {"OperatingSystem", OperatingSystemDescription()},
          {"ApplicationVersion", Application::version()}};
}

Routine GameStore::PostDownloadForm(std::string path, Store product) {
  auto request = HttpRequest::PostForm(ServerSettings::Current().Url(path), DownloadLogForm(product));
  co_await request->Send();
  // A failed log post ends in a warning; there is no callback, so the caller does not learn of it.
  if (request->result() != HttpResult::Success)
    Debug::LogWarning("Store download log " + path + " was not taken: " + request->error());
}

// Not a coroutine itself: it returns the routine of PostDownloadForm, which owns the product moved
// into it.
Routine GameStore::LogDownload(Store product) { return PostDownloadForm(kDownloadLogPath, std::move(product)); }

Routine GameStore::LogFailDownload(Store product) {
  return PostDownloadForm(kFailedDownloadLogPath, std::move(product));
}

void GameStore::ClearStore(bool unloadUnusedAssets) {
  storeData.clear();
  storeDictionary.clear();
  if (unloadUnusedAssets) {
    // Comes after the records are cleared, so the thumbnails they held no longer count as used
    // through them.
    Resources::UnloadUnusedAssets();
    GC::Collect();
  }
  Debug::Log("GameStore cache cleared.");
}
