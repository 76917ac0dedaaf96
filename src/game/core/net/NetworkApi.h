// Can the device reach the internet right now? For the connectivity watcher.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Routine.h"

class NetworkApi {
 public:
  // The address the probe fetches. Empty until first used; then the probe address of
  // engine::ServerSettings (by default the maker's server's base address).
  static std::string url;

  // Routine: false at once, without a request, when the device has no network at all;
  // otherwise a GET of `url` with a 5 s time-out: true unless it ends in a connection or
  // protocol error. The body is ignored.
  static engine::Routine CheckInternetConnection(std::function<void(bool)> callback);
};
