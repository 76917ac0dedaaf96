// The file service: every file-system operation of the game goes through it. Each user makes
// its own FileService and keeps it behind this interface; it holds no state. Paths are full
// paths that the caller builds (as a rule below the data folder).
//
// All operations but LoadBundle are synchronous and call at most one of their callbacks before
// they return; an absent (empty) callback is skipped. The LoadBundle forms are routines that
// the caller starts on one of its own scene objects: they call back from inside the routine on
// the main thread, and stop without calling back when that object is destroyed - the bundle
// being opened is then dropped, never left open.
//
// C++ has no virtual templates: the generic slots (SaveJsonFile, createModelFromDataFile,
// LoadBundle) are defined once here on top of the virtual ones.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/Routine.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Texture2D.h"
#include "game/core/files/StoreAPI.h"

class IFileService {
 public:
  using Callback = std::function<void()>;
  template <class T>
  using AssetMap = std::map<std::string, std::shared_ptr<T>>;

  virtual ~IFileService() = default;

  // 1. Makes the folder and every missing parent; an existing folder is left alone.
  virtual void CreateDirectory(const std::string& path) = 0;

  // 2. Writes the record (or list) as indented JSON over the file: StoreAPI::OverrideSaveData.
  template <class T>
  void SaveJsonFile(const T& fileRawData, Callback OnComplete, Callback OnFailed, const std::string& path) {
    StoreAPI::OverrideSaveData<T>(path, fileRawData, std::move(OnComplete), std::move(OnFailed));
  }

  // 3. Deletes the file; a missing file fails without a log line.
  virtual void DeleteFile(const std::string& filePath, Callback OnComplete, Callback OnFailed) = 0;
  // 4. Whether a file is there.
  virtual bool FileExist(const std::string& filePath) = 0;
  // 5. The names (with extension, no folder) of the folder's own files ending in `extension`,
  // in file-system order. No match, or no folder, fails: OnSuccess never gets an empty list.
  virtual void FileExist(const std::string& directoryPath, const std::string& extension,
                         std::function<void(std::vector<std::string>)> OnSuccess, Callback OnFailed) = 0;
  // 6. Whether a folder is there.
  virtual bool DirectoryExist(const std::string& filePath) = 0;

  // 7. One record from a JSON file: fails when the file is missing, else
  // StoreAPI::LoadDataWithCustomPath.
  template <class T>
  void createModelFromDataFile(const std::string& localFilePath, std::function<void(T)> OnSuccess, Callback onFailed) {
    if (!FileExist(localFilePath)) {
      if (onFailed) onFailed();
      return;
    }
    StoreAPI::LoadDataWithCustomPath<T>(localFilePath, std::move(OnSuccess), std::move(onFailed));
  }

  // 8. A PNG or JPEG file as a new texture.
  virtual void LoadJpgImage(const std::string& filePath, std::function<void(std::shared_ptr<engine::Texture2D>)> OnSuccess,
                            Callback OnFailed) = 0;
  // 9., 10. Encode and write over the file.
  virtual void SaveJpgImage(std::shared_ptr<engine::Texture2D> image, const std::string& filePath, Callback OnComplete,
                            Callback OnFailed) = 0;
  virtual void SavePngImage(std::shared_ptr<engine::Texture2D> image, const std::string& filePath, Callback OnComplete,
                            Callback OnFailed) = 0;
  // 11. Writes the bytes over the file.
  virtual void SaveBytesData(const engine::Bytes& bytes, const std::string& filePath, Callback OnComplete,
                             Callback OnFailed) = 0;

  // 12. Opens the bundle and hands over its assets of kind T by name (a later asset of the same
  // name replaces an earlier one) and, when the bundle holds a text asset `configFileName`,
  // that text decoded as a U (absent otherwise). A failure inside OnSuccess is reported through
  // OnFailed as well. The bundle is always unloaded; the assets stay with the receiver.
  // Static: the routine outlives no object but its own frame.
  template <class T, class U>
  static engine::Routine LoadBundle(std::string path, std::function<void(AssetMap<T>, std::optional<U>)> OnSuccess,
                             Callback OnFailed, std::string configFileName) {
    // No file: fail at once, before any wait.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      if (OnFailed) OnFailed();
      co_return;
    }
    auto request = engine::AssetBundle::LoadFromFileAsync(path);
    co_await request;
    std::shared_ptr<engine::AssetBundle> bundle = request->assetBundle();
    if (!bundle) {
      if (OnFailed) OnFailed();
      co_return;
    }
    std::shared_ptr<engine::TextAsset> config;
    if (bundle->Contains(configFileName)) config = bundle->LoadAsset<engine::TextAsset>(configFileName);
    auto assets = bundle->LoadAllAssets<T>();
    try {
      AssetMap<T> map;
      std::optional<U> record;
      if (config) {
        if (auto doc = StoreAPI::ParseDocument(config->text)) record = doc->template get<U>();
      }
      for (auto& asset : assets) map[asset->name] = asset;
      if (OnSuccess) OnSuccess(std::move(map), std::move(record));
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("Failed to Load Bundle: ") + e.what());
      if (OnFailed) OnFailed();
    } catch (...) {
      engine::Debug::LogError("Failed to Load Bundle: unknown error");
      if (OnFailed) OnFailed();
    }
    bundle->Unload(true);
  }

  // 13. The same without a configuration text.
  template <class T>
  static engine::Routine LoadBundle(std::string path, std::function<void(AssetMap<T>)> OnSuccess, Callback OnFailed) {
    // The form above with no configuration text to look for.
    std::function<void(AssetMap<T>, std::optional<engine::OrderedJson>)> withoutConfig =
        [OnSuccess](AssetMap<T> map, std::optional<engine::OrderedJson>) {
          if (OnSuccess) OnSuccess(std::move(map));
        };
    co_await LoadBundle<T, engine::OrderedJson>(std::move(path), std::move(withoutConfig), std::move(OnFailed),
                                                std::string());
  }
};
