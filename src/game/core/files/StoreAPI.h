// Record lists: small JSON files in the data folder, one per list ("<list name>.dat"), each an
// array of records; and single-record JSON files at a full path. Every operation is
// synchronous, reads its file afresh and calls its callbacks (absent ones are skipped) before
// it returns. Files are replaced atomically, so a write cut short never leaves a broken list.
//
// A record type T declares its fields with TRAINSIM_JSON_RECORD (engine/io/JsonRecord.h).
#pragma once

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/io/JsonRecord.h"

class StoreAPI {
 public:
  // The data folder joined with fileName + ".dat". Throws std::invalid_argument when the list
  // name is not a plain file name, so that no name can reach outside the data folder; every
  // operation below turns that into its ordinary failure.
  static std::string ListPath(const std::string& fileName);

  // The list stored under that name; empty when there is none, when the file holds nothing or
  // null, and (with an error log) when it does not decode.
  template <class T>
  static std::vector<T> LoadData(const std::string& fileName);

  // One record from "<fileName>.dat" in the data folder; absent when missing or broken.
  template <class T>
  static std::optional<T> LoadObject(const std::string& fileName);

  // One record from a full path. An empty or blank file (or the text null) completes with a
  // default record and a warning; a missing or undecodable file fails.
  template <class T>
  static void LoadDataWithCustomPath(const std::string& filePath, std::function<void(T)> OnComplete,
                                     std::function<void()> OnFailed);

  // Appends `data` unless a stored record has the same key (exact text comparison). True when
  // the record is on disk afterwards (written now or there already); false after a failure,
  // which leaves the file as it was - a list that does not decode is never overwritten.
  template <class T>
  static bool SaveData(const std::string& fileName, T data, std::function<std::string(const T&)> uniqueKey);

  // Writes `data` (a list or one record) over the file at the full path.
  template <class T>
  static void OverrideSaveData(const std::string& filePath, const T& data, std::function<void()> OnSuccess,
                               std::function<void()> OnFailed);

  // Runs updateAction on every record the predicate accepts, rewrites the file only when one
  // matched, then hands the list as it now is to onUpdatedList.
  template <class T>
  static void UpdateData(const std::string& fileName, std::function<bool(const T&)> predicate,
                         std::function<void(T&)> updateAction, std::function<void(std::vector<T>&)> onUpdatedList);

  static bool isFileAvailable(const std::string& fileName);
  // Deletes the file at a full path when there is one.
  static void DeleteFile(const std::string& path, std::function<void()> OnComplete);

  // The text as a document, or nullopt when it holds nothing (empty, blank or the literal
  // null). Throws the reader's exception when it is not JSON.
  static std::optional<engine::OrderedJson> ParseDocument(const std::string& text);
  // Reads a whole file; throws std::runtime_error with the reason when it cannot.
  static std::string ReadAll(const std::string& path);
  // Writes a whole file atomically; throws std::runtime_error with the reason when it cannot.
  static void WriteAll(const std::string& path, const std::string& text);
  static bool IsBlank(const std::string& text);

 private:
  template <class T>
  static std::vector<T> DecodeList(const std::string& text) {
    auto doc = ParseDocument(text);
    if (!doc) return {};
    return doc->template get<std::vector<T>>();
  }
};

// --- implementation ---

template <class T>
std::vector<T> StoreAPI::LoadData(const std::string& fileName) {
  try {
    const std::string path = ListPath(fileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    return DecodeList<T>(ReadAll(path));
  } catch (const std::exception& e) {
    engine::Debug::LogError("Failed to load the file " + fileName + ": " + e.what());
    return {};
  }
}

template <class T>
std::optional<T> StoreAPI::LoadObject(const std::string& fileName) {
  try {
    const std::string path = ListPath(fileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    auto doc = ParseDocument(ReadAll(path));
    if (!doc) return std::nullopt;
    return doc->template get<T>();
  } catch (const std::exception& e) {
    engine::Debug::LogError("Failed to load the file " + fileName + ": " + e.what());
    return std::nullopt;
  }
}

template <class T>
void StoreAPI::LoadDataWithCustomPath(const std::string& filePath, std::function<void(T)> OnComplete,
                                      std::function<void()> OnFailed) {
  std::optional<T> record;
  try {
    const std::string text = ReadAll(filePath);
    auto doc = IsBlank(text) ? std::nullopt : ParseDocument(text);
    if (!doc) {
      // The literal null counts as empty too: a success must carry a record.
      engine::Debug::LogWarning("File " + filePath + " is empty. Returning a new " + engine::RecordTypeName<T>() +
                                " instance.");
      record.emplace();
    } else {
      record = doc->template get<T>();
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError("Failed to load the file " + filePath + ": " + e.what());
    if (OnFailed) OnFailed();
    return;
  }
  if (OnComplete) OnComplete(std::move(*record));
}

template <class T>
bool StoreAPI::SaveData(const std::string& fileName, T data, std::function<std::string(const T&)> uniqueKey) {
  try {
    const std::string path = ListPath(fileName);
    std::vector<T> list;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) list = DecodeList<T>(ReadAll(path));
    const std::string key = uniqueKey(data);
    for (const T& record : list)
      if (uniqueKey(record) == key) return true;
    list.push_back(std::move(data));
    WriteAll(path, engine::ToJsonText(engine::OrderedJson(list)));
    return true;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Failed To Save The file ") + e.what());
    return false;
  }
}

template <class T>
void StoreAPI::OverrideSaveData(const std::string& filePath, const T& data, std::function<void()> OnSuccess,
                                std::function<void()> OnFailed) {
  try {
    WriteAll(filePath, engine::ToJsonText(engine::OrderedJson(data)));
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Failed To Save The file ") + e.what());
    if (OnFailed) OnFailed();
    return;
  }
  if (OnSuccess) OnSuccess();
}

template <class T>
void StoreAPI::UpdateData(const std::string& fileName, std::function<bool(const T&)> predicate,
                          std::function<void(T&)> updateAction, std::function<void(std::vector<T>&)> onUpdatedList) {
  std::string path;
  try {
    path = ListPath(fileName);
  } catch (const std::exception& e) {
    engine::Debug::LogError("UpdateData failed for " + fileName + ": " + e.what());
    return;
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    engine::Debug::LogWarning("File not found: " + path);
    return;
  }
  try {
    std::vector<T> list = DecodeList<T>(ReadAll(path));
    if (list.empty()) {
      engine::Debug::LogWarning("No data in " + fileName);
      return;
    }
    bool changed = false;
    for (T& record : list) {
      if (predicate(record)) {
        updateAction(record);
        changed = true;
      }
    }
    if (changed) WriteAll(path, engine::ToJsonText(engine::OrderedJson(list)));
    if (onUpdatedList) onUpdatedList(list);
  } catch (const std::exception& e) {
    engine::Debug::LogError("UpdateData failed for " + fileName + ": " + e.what());
  }
}
