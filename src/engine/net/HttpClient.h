// The engine's HTTP transfer driver: one libcurl multi handle per engine, polled from the
// FrameStart hook, so transfers progress between frames without blocking the main thread and
// complete on it. Made on first use through Engine::Service; destroying it (with the engine)
// aborts whatever is still in flight. Game code uses HttpRequest, not this class.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "engine/core/Engine.h"

namespace engine {

class HttpRequest;

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The client of the running engine.
  static HttpClient& Current();

  // Moves every transfer as far as it can go without waiting; run at each frame start.
  void Poll();
  // Transfers in flight.
  std::size_t activeCount() const { return active_.size(); }
  // For stepped runs, which outpace the network: while on, each Poll waits (at most
  // kLockstepWait of wall time) for the transfers in flight to finish, so an answer a loopback
  // server gives in milliseconds lands within a frame or two, as it does in real time, instead
  // of seconds of simulated time later. Off by default; a stalled transfer slows such a run
  // down but never holds it.
  void SetLockstep(bool on) { lockstep_ = on; }
  bool lockstep() const { return lockstep_; }

 private:
  friend class HttpRequest;
  void Start(const std::shared_ptr<HttpRequest>& request);
  void Abort(HttpRequest& request);
  void Complete(void* easy, int curlCode);
  bool Configure(HttpRequest& request);
  void Release(HttpRequest& request);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* request);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* request);

  Engine* engine_ = nullptr;
  Engine::HookId hook_ = 0;
  void* multi_ = nullptr;
  std::size_t received_ = 0;  // body bytes taken during the current perform
  bool lockstep_ = false;
  std::unordered_map<void*, std::shared_ptr<HttpRequest>> active_;
};

}  // namespace engine
