// Where the game's servers are and how much a response may hold. One per engine
// (`ServerSettings::Current()`); the app fills it at start-up from the command line, the config
// file, or the address of the local content server it started.
//
// Config file (`--config FILE`), a JSON object; every member is optional:
//   {
//     "server": "https://host",            base address of the maker's web server
//     "probe": "https://host/page",         address the reachability probe fetches
//                                           (default: the server's base address)
//     "messagingServer": "https://host",    base address of the in-app messaging server
//                                           (default: the server's base address)
//     "maxDocumentBytes": 16777216,         size cap of a document response
//     "maxBundleBytes": 268435456,          size cap of a bundle download
//     "stallSeconds": 60,                   a request without a time-out is dropped after
//                                           this long without receiving a byte (0: never)
//     "adProfile": "ads.json"               the stand-in ad network's profile (a path
//                                           relative to the config file's folder)
//   }
// The file must be a regular file of at most kMaxConfigFileBytes; anything else (a device, a
// pipe, a huge file) is refused before it is read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct ServerSettings {
  static constexpr std::size_t kDefaultMaxDocumentBytes = std::size_t{16} << 20;
  static constexpr std::size_t kDefaultMaxBundleBytes = std::size_t{256} << 20;
  // A handful of settings fits in a few hundred bytes; 1 MiB leaves room for comments' worth of
  // whitespace and still cannot exhaust memory.
  static constexpr std::size_t kMaxConfigFileBytes = std::size_t{1} << 20;

  std::string baseUrl;          // no trailing slash; empty until the app sets it
  std::string probeUrl;         // empty: baseUrl
  std::string messagingUrl;     // empty: baseUrl
  std::size_t maxDocumentBytes = kDefaultMaxDocumentBytes;
  std::size_t maxBundleBytes = kDefaultMaxBundleBytes;
  int stallSeconds = 60;
  // The config file's "adProfile", resolved against the file's folder; empty when not given.
  // Read by the app, which hands it to the ad network (the command line's --ad-profile wins).
  std::filesystem::path adProfileFile;

  // The settings of the running engine.
  static ServerSettings& Current();

  // baseUrl + path ("/KVR/LocomotiveApi.php" -> "https://host/KVR/LocomotiveApi.php").
  std::string Url(const std::string& path) const;
  // messagingUrl (or baseUrl) + path.
  std::string MessagingUrl(const std::string& path) const;
  std::string ProbeUrl() const { return probeUrl.empty() ? baseUrl : probeUrl; }

  // Applies a config file over these settings. Every address must pass IsAllowedUrl. On a bad
  // file returns false with the reason in `error` and leaves the settings unchanged.
  bool LoadConfigFile(const std::filesystem::path& file, std::string* error);
  // Sets the base address (trailing slashes dropped) after checking it with IsAllowedUrl.
  bool SetBaseUrl(const std::string& url, std::string* error);
};

}  // namespace engine
