#include "engine/net/ServerSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/net/UrlPolicy.h"

namespace engine {

namespace {
std::string TrimSlashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
std::string Join(const std::string& base, const std::string& path) {
  if (path.empty()) return base;
  if (path.front() == '/') return base + path;
  return base + "/" + path;
}
}  // namespace

ServerSettings& ServerSettings::Current() { return Engine::Current().Service<ServerSettings>(); }

std::string ServerSettings::Url(const std::string& path) const { return Join(baseUrl, path); }

std::string ServerSettings::MessagingUrl(const std::string& path) const {
  return Join(messagingUrl.empty() ? baseUrl : messagingUrl, path);
}

bool ServerSettings::SetBaseUrl(const std::string& url, std::string* error) {
  std::string reason;
  if (!IsAllowedUrl(url, &reason)) {
    if (error) *error = "server address refused: " + reason;
    return false;
  }
  baseUrl = TrimSlashes(url);
  return true;
}

bool ServerSettings::LoadConfigFile(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = file.string() + ": " + m;
    return false;
  };
  std::string readError;
  auto text = ReadTextFile(file, &readError);
  if (!text) return fail(readError.empty() ? "cannot read the file" : readError);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(*text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (!j.is_object()) return fail("the settings must be a JSON object");

  ServerSettings next = *this;
  auto address = [&](const char* key, std::string& out) -> bool {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return fail(std::string("\"") + key + "\" must be a string");
    std::string v = j[key].get<std::string>();
    std::string reason;
    if (!IsAllowedUrl(v, &reason)) return fail(std::string("\"") + key + "\" refused: " + reason);
    out = TrimSlashes(v);
    return true;
  };
  auto size = [&](const char* key, std::size_t& out) -> bool {
    if (!j.contains(key)) return true;
    if (!j[key].is_number_unsigned() || j[key].get<unsigned long long>() == 0)
      return fail(std::string("\"") + key + "\" must be a positive whole number of bytes");
    out = static_cast<std::size_t>(j[key].get<unsigned long long>());
    return true;
  };
  if (!address("server", next.baseUrl) || !address("messagingServer", next.messagingUrl)) return false;
  if (j.contains("probe")) {
    // The probe keeps its path: it is one page, not a base address.
    if (!j["probe"].is_string()) return fail("\"probe\" must be a string");
    std::string v = j["probe"].get<std::string>();
    std::string reason;
    if (!IsAllowedUrl(v, &reason)) return fail("\"probe\" refused: " + reason);
    next.probeUrl = v;
  }
  if (!size("maxDocumentBytes", next.maxDocumentBytes) || !size("maxBundleBytes", next.maxBundleBytes)) return false;
  if (j.contains("stallSeconds")) {
    if (!j["stallSeconds"].is_number_integer() || j["stallSeconds"].get<long long>() < 0 ||
        j["stallSeconds"].get<long long>() > 86400)
      return fail("\"stallSeconds\" must be a whole number of seconds (0-86400)");
    next.stallSeconds = j["stallSeconds"].get<int>();
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* known[] = {"server", "probe", "messagingServer", "maxDocumentBytes", "maxBundleBytes",
                                  "stallSeconds"};
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) return fail("unknown setting \"" + it.key() + "\"");
  }
  *this = next;
  return true;
}

}  // namespace engine
