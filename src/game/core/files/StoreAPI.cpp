/*
 * Does the path checks and the disk and JSON work beneath the header's templates. A bad list name
 * or a failed read, write or parse leaves the helpers as an exception, which the list operations
 * catch, log and turn into their own failure result. The availability check and the deletion pass
 * an error_code to the file system instead, so a disk error there does not throw.
 */
#include "game/core/files/StoreAPI.h"

#include <stdexcept>

#include "engine/core/Application.h"

using namespace engine;

std::string StoreAPI::ListPath(const std::string& fileName) {
  if (!IsPlainFileName(fileName)) throw std::invalid_argument("not a plain list name: \"" + fileName + "\"");
  return Application::persistentDataPath() + "/" + fileName + ".dat";
}

void StoreAPI::WarnSkipped(const SkippedRecord& skipped, const std::string& path) {
  Debug::LogWarning("Skipped " + DescribeSkippedRecord(skipped, path));
}

bool StoreAPI::IsBlank(const std::string& text) {
  // The unsigned char parameter matters: std::isspace is undefined for negative values, which
  // non-ASCII bytes are where char is signed. Empty text counts as blank.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::optional<OrderedJson> StoreAPI::ParseDocument(const std::string& text) {
  // The parser throws on blank input, so that case is taken out first.
  if (IsBlank(text)) return std::nullopt;
  OrderedJson doc = OrderedJson::parse(text, nullptr, true, /*ignore_comments=*/true);
  if (doc.is_null()) return std::nullopt;
  return doc;
}

std::string StoreAPI::ReadAll(const std::string& path) {
  std::string error;
  auto text = ReadTextFile(path, &error);
  if (!text) throw std::runtime_error(error.empty() ? "Could not read " + path : error);
  return *text;
}

void StoreAPI::WriteAll(const std::string& path, const std::string& text) {
  std::string error;
  if (!WriteFileAtomic(path, text, &error)) throw std::runtime_error(error.empty() ? "Could not write " + path : error);
}

bool StoreAPI::isFileAvailable(const std::string& fileName) {
  // ListPath throws on such a name; testing first gives a plain false.
  if (!IsPlainFileName(fileName)) return false;
  std::error_code ec;
  return std::filesystem::exists(ListPath(fileName), ec);
}

void StoreAPI::DeleteFile(const std::string& path, std::function<void()> OnComplete) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  if (!std::filesystem::remove(path, ec) || ec) {
    Debug::LogError("Failed to delete the file" + (ec ? ec.message() : std::string("the file could not be removed")));
    return;
  }
  if (OnComplete) OnComplete();
}
