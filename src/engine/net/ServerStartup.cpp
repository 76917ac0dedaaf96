/*
 * Decides which servers the game uses and then installs that decision in the engine. ChooseServers
 * works on plain settings before an engine exists, and ApplyServers needs the running one, so they
 * are called in that order. The local server is handed to the caller through `local`, and must
 * stay alive as long as its address is in use.
 */
#include "engine/net/ServerStartup.h"

#include <curl/curl.h>

#include "engine/core/Debug.h"
#include "engine/net/Reachability.h"
#include "engine/net/UrlPolicy.h"

namespace engine {

namespace {
bool IsLoopbackUrl(const std::string& url) {
  CURLU* u = curl_url();
  bool loopback = false;
  if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) loopback = IsLoopbackHost(host);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return loopback;
}
}  // namespace

bool ChooseServers(const ServerChoice& choice, ServerSettings& out, std::unique_ptr<ContentServer>& local,
                   std::string* error) {
  // Works on a copy, so `out` changes only when the whole choice succeeds.
  ServerSettings s = out;
  if (!choice.configFile.empty() && !s.LoadConfigFile(choice.configFile, error)) return false;
  if (!choice.serverUrl.empty() && !s.SetBaseUrl(choice.serverUrl, error)) return false;
  // Only the base address decides this: a config file that names just a messaging server still
  // starts the local one.
  if (s.baseUrl.empty()) {
    std::vector<std::filesystem::path> folders = {choice.localContent};
    if (!choice.storeContent.empty()) folders.push_back(choice.storeContent);
    auto server = std::make_unique<ContentServer>(std::move(folders));
    std::string why;
    if (!server->Start(0, &why)) {
      if (error) *error = "cannot start the local content server: " + why;
      return false;
    }
    s.baseUrl = server->baseUrl();
    local = std::move(server);
  }
  out = s;
  return true;
}

void ApplyServers(const ServerSettings& settings) {
  ServerSettings::Current() = settings;
  // ProbeUrl falls back to the base address, so the local content server also takes this branch
  // when no probe is set. For other hosts the reachability source is left as it was.
  if (IsLoopbackUrl(settings.ProbeUrl())) Reachability::SetSource([] { return Reachability::FromInterfaces(true); });
  Debug::Log(Str("[Net] Server ", settings.baseUrl, ", probe ", settings.ProbeUrl()));
}

}  // namespace engine
