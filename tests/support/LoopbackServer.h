// A cpp-httplib server on 127.0.0.1 for tests that talk HTTP, plus a helper that steps the
// engine in real time until a request finishes. Header-only; tests that include it link
// engine_net (which brings the httplib include folder).
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Engine.h"

namespace testing_support {

class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Add routes here before Start.
  httplib::Server& server() { return server_; }

  void Start() {
    server_.set_keep_alive_timeout(1);  // an idle client connection must not hold up Stop for long
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  void Stop() {
    ReleaseStalls();
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Called from a handler: holds the answer until ReleaseStalls (or the test ends).
  void Stall(double maxSeconds = 30) {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait_for(lock, std::chrono::duration<double>(maxSeconds), [this] { return released_; });
  }
  void ReleaseStalls() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
  }

  // Requests seen by handlers that call Count().
  void Count() { ++hits_; }
  int hits() const { return hits_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::atomic<int> hits_{0};
};

// Pictures served by name under "/img/<name>" (404 for names not served), counting every
// request; safe to change while the server answers. Declare it before the server, so the
// server stops before the pictures go.
class ServedPictures {
 public:
  // Adds the route; call before the server starts.
  void AddTo(LoopbackServer& server, std::string contentType) {
    server_ = &server;
    server.server().Get(R"(/img/(.+))", [this, type = std::move(contentType)](const httplib::Request& req,
                                                                                httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      ++hits_;
      auto it = pictures_.find(req.matches[1]);
      if (it == pictures_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, type);
    });
  }
  void Serve(const std::string& name, std::string bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    pictures_[name] = std::move(bytes);
  }
  int hits() {
    std::lock_guard<std::mutex> lock(mu_);
    return hits_;
  }
  std::string Url(const std::string& name) const { return server_->Url("/img/" + name); }

 private:
  LoopbackServer* server_ = nullptr;
  std::mutex mu_;
  std::map<std::string, std::string> pictures_;
  int hits_ = 0;
};

// A loopback port with nothing listening on it (bound, then closed at once).
inline int UnusedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// Steps the engine, pausing a millisecond between frames so real transfers progress, until
// `done` holds or `wallSeconds` of real time pass. Returns done().
inline bool StepUntil(engine::Engine& eng, const std::function<bool()>& done, double wallSeconds = 30) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    eng.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testing_support
