// Start-up choice of the game's servers: the config file first, then `--server`, and when
// neither names a server, the local content server started in-process on a free loopback
// port (so the store, catalogues and promotions work on a machine without network).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"

namespace engine {

struct ServerChoice {
  std::filesystem::path configFile;    // empty: none
  std::string serverUrl;               // --server; overrides the config file's "server"
  std::filesystem::path localContent;  // served when no server is named (assets/server)
  std::filesystem::path storeContent;  // served beside it: the generated sample store (empty: none)
};

// Fills `out` and, when no server is named, starts `local`. Runs before the engine exists.
// False with the reason in `error` for a bad config file, a refused address or a local server
// that cannot start.
bool ChooseServers(const ServerChoice& choice, ServerSettings& out, std::unique_ptr<ContentServer>& local,
                   std::string* error);

// Installs the settings in the running engine. A probe on a loopback host needs no outside
// network, so the loopback interface then counts as a network for the reachability source.
void ApplyServers(const ServerSettings& settings);

}  // namespace engine
