/*
 * Answers in two steps: the device's own network state first, then, if there is a network, a short
 * GET whose result decides. The probe address is shared static state, filled on first use and kept
 * until the static reset clears it.
 */
#include "game/core/net/NetworkApi.h"

#include "engine/core/Event.h"
#include "engine/core/StaticReset.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/Reachability.h"
#include "engine/net/ServerSettings.h"

using namespace engine;

std::string NetworkApi::url;

namespace {
engine::StaticReset staticReset("NetworkApi", [] {
  // Filled from the running engine's server settings on first use.
  NetworkApi::url.clear();
});

constexpr int kProbeTimeoutSeconds = 5;
}

Routine NetworkApi::CheckInternetConnection(std::function<void(bool)> callback) {
  if (url.empty()) url = ServerSettings::Current().ProbeUrl();
  if (Reachability::Current() == NetworkReachability::NotReachable) {
    Invoke(callback, false);
    co_return;
  }
  auto request = HttpRequest::Get(url);
  request->timeout = kProbeTimeoutSeconds;
  co_await request->Send();
  // The result is copied out so that the request can be released before the callback runs.
  HttpResult result = request->result();
  request.reset();
  Invoke(callback, result != HttpResult::ConnectionError && result != HttpResult::ProtocolError);
}
