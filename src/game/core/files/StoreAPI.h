// Record lists: small JSON files in the data folder, one per list ("<list name>.dat"), each an
// array of records; and single-record JSON files at a full path. Every operation is
// synchronous, reads its file afresh and calls its callbacks (absent ones are skipped) before
// it returns. Files are replaced atomically, so a write cut short never leaves a broken list.
//
// A record type T declares its fields with TRAINSIM_JSON_RECORD (engine/io/JsonRecord.h).
//
// Nothing stored is lost by the game's own rewrites:
// - a record that does not read (a wrongly typed field) is skipped with a warning naming the
//   file, the record and the member; the others load. SaveData and UpdateData write it back
//   unchanged at its place, and a list written with OverrideSaveData over a list file keeps
//   that file's unreadable records after its own;
// - members a record type does not declare are written back by SaveData and UpdateData after
//   the declared ones. Through LoadData and OverrideSaveData they survive when the record type
//   keeps them (an engine::JsonExtraMembers extraMembers member).
#pragma once

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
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
  // null, and (with an error log) when it is not a JSON list. Records that do not read are left
  // out, each with a warning.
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

  // Writes `data` (a list or one record) over the file at the full path. A list keeps the records
  // of the file it replaces that do not read as its element type, after its own.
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
  // A list file as read: its elements as they were, and the records that read, each with the
  // element it came from (records added since have none).
  template <class T>
  struct StoredList {
    engine::OrderedJson elements = engine::OrderedJson::array();
    std::vector<T> records;
    std::vector<std::optional<std::size_t>> elementOf;

    void Append(T record) {
      records.push_back(std::move(record));
      elementOf.push_back(std::nullopt);
    }
  };

  // Decodes a list file's text; warns about each record that does not read. Throws the reader's
  // exception when the text is not JSON or not a list.
  template <class T>
  static StoredList<T> ReadList(const std::string& text, const std::string& path);
  // The list as it goes back to its file: each record at its element's place with the members
  // its type does not know, unreadable elements as they were, added records at the end.
  template <class T>
  static engine::OrderedJson EncodeList(const StoredList<T>& list);
  // A record written where `element` was read from: the members `element` has and the record's
  // type does not know follow the declared ones.
  template <class T>
  static engine::OrderedJson EncodeRecord(const T& record, const engine::OrderedJson* element);
  // The elements of the list file at `path` that do not read as T; none when there is no
  // readable list there.
  template <class T>
  static std::vector<engine::OrderedJson> UnreadableRecordsAt(const std::string& path);
  static void WarnSkipped(const engine::SkippedRecord& skipped, const std::string& path);
};

// --- implementation ---

namespace store_api_detail {
template <class T> struct IsList : std::false_type {};
template <class T, class A> struct IsList<std::vector<T, A>> : std::true_type {};
}  // namespace store_api_detail

template <class T>
StoreAPI::StoredList<T> StoreAPI::ReadList(const std::string& text, const std::string& path) {
  StoredList<T> list;
  auto doc = ParseDocument(text);
  if (!doc) return list;
  if (!doc->is_array()) {
    throw nlohmann::detail::type_error::create(302, std::string("type must be array, but is ") + doc->type_name(),
                                               &*doc);
  }
  list.elements = std::move(*doc);
  std::vector<std::size_t> skipped;
  auto records = engine::ReadRecordList<T>(list.elements, [&](const engine::SkippedRecord& s) {
    skipped.push_back(s.index);
    WarnSkipped(s, path);
  });
  std::size_t next = 0;
  for (std::size_t i = 0; i < list.elements.size(); ++i) {
    if (std::find(skipped.begin(), skipped.end(), i) != skipped.end()) continue;
    list.records.push_back(std::move(records[next++]));
    list.elementOf.push_back(i);
  }
  return list;
}

template <class T>
engine::OrderedJson StoreAPI::EncodeRecord(const T& record, const engine::OrderedJson* element) {
  engine::OrderedJson out(record);
  // A type that keeps its unknown members wrote them already, and may have dropped some on purpose.
  if constexpr (!engine::json_records::KeepsExtraMembers<T>) {
    if (element && out.is_object()) {
      std::vector<std::string> keys;
      for (auto m = out.begin(); m != out.end(); ++m) keys.push_back(m.key());
      std::vector<const char*> names;
      for (const auto& k : keys) names.push_back(k.c_str());
      engine::json_records::AppendMissingMembers(out, engine::json_records::UnreadMembers(*element, names));
    }
  }
  return out;
}

template <class T>
engine::OrderedJson StoreAPI::EncodeList(const StoredList<T>& list) {
  std::vector<std::optional<std::size_t>> recordAt(list.elements.size());
  for (std::size_t k = 0; k < list.records.size(); ++k)
    if (list.elementOf[k]) recordAt[*list.elementOf[k]] = k;
  engine::OrderedJson out = engine::OrderedJson::array();
  for (std::size_t i = 0; i < list.elements.size(); ++i) {
    if (recordAt[i]) out.push_back(EncodeRecord(list.records[*recordAt[i]], &list.elements[i]));
    else out.push_back(list.elements[i]);
  }
  for (std::size_t k = 0; k < list.records.size(); ++k)
    if (!list.elementOf[k]) out.push_back(EncodeRecord<T>(list.records[k], nullptr));
  return out;
}

template <class T>
std::vector<engine::OrderedJson> StoreAPI::UnreadableRecordsAt(const std::string& path) {
  std::vector<engine::OrderedJson> kept;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return kept;
  try {
    auto doc = ParseDocument(ReadAll(path));
    if (!doc || !doc->is_array()) return kept;
    engine::ReadRecordList<T>(*doc, [&](const engine::SkippedRecord& s) { kept.push_back((*doc)[s.index]); });
  } catch (const std::exception&) {
    // Not a readable list: the new text replaces it whole, as any write over a broken file does.
  }
  return kept;
}


template <class T>
std::vector<T> StoreAPI::LoadData(const std::string& fileName) {
  try {
    const std::string path = ListPath(fileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    return ReadList<T>(ReadAll(path), path).records;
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
    StoredList<T> list;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) list = ReadList<T>(ReadAll(path), path);
    const std::string key = uniqueKey(data);
    for (const T& record : list.records)
      if (uniqueKey(record) == key) return true;
    list.Append(std::move(data));
    WriteAll(path, engine::ToJsonText(EncodeList(list)));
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
    engine::OrderedJson doc(data);
    if constexpr (store_api_detail::IsList<T>::value) {
      for (auto& element : UnreadableRecordsAt<typename T::value_type>(filePath)) doc.push_back(std::move(element));
    }
    WriteAll(filePath, engine::ToJsonText(doc));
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
    StoredList<T> list = ReadList<T>(ReadAll(path), path);
    if (list.records.empty()) {
      engine::Debug::LogWarning("No data in " + fileName);
      return;
    }
    bool changed = false;
    for (T& record : list.records) {
      if (predicate(record)) {
        updateAction(record);
        changed = true;
      }
    }
    if (changed) WriteAll(path, engine::ToJsonText(EncodeList(list)));
    if (onUpdatedList) onUpdatedList(list.records);
  } catch (const std::exception& e) {
    engine::Debug::LogError("UpdateData failed for " + fileName + ": " + e.what());
  }
}
