#include "engine/net/ContentServer.h"

#include <httplib.h>

#include <ctime>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxPostBytes = 1 << 20;

const char* ContentType(const fs::path& p) {
  std::string ext = p.extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The maker's ".php" endpoints answer JSON documents.
  if (ext == ".json" || ext == ".php" || ext == ".dat") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".txt" || ext == ".jsonl") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

std::string UtcNowText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

bool IsUnder(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), re = root.end();
  auto i = p.begin(), ie = p.end();
  for (; r != re; ++r, ++i) {
    if (r->empty() && std::next(r) == re) return true;  // root ends with a separator
    if (i == ie || *i != *r) return false;
  }
  return true;
}
}  // namespace

struct ContentServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex logMutex;
};

ContentServer::ContentServer(fs::path contentDir) : root_(std::move(contentDir)) {}

ContentServer::~ContentServer() { Stop(); }

fs::path ContentServer::Resolve(const fs::path& root, const std::string& requestPath) {
  std::error_code ec;
  fs::path base = fs::canonical(root, ec);
  if (ec) return {};
  fs::path p = base;
  size_t i = 0;
  bool any = false;
  while (i <= requestPath.size()) {
    size_t j = requestPath.find('/', i);
    if (j == std::string::npos) j = requestPath.size();
    std::string seg = requestPath.substr(i, j - i);
    i = j + 1;
    if (!seg.empty()) {
      if (seg == "." || seg == ".." || seg.find('\\') != std::string::npos || seg.find('\0') != std::string::npos)
        return {};
      p /= seg;
      any = true;
    }
    if (j == requestPath.size()) break;
  }
  if (!any) return {};
  // A link inside the folder must not lead out of it.
  fs::path real = fs::weakly_canonical(p, ec);
  if (ec || !IsUnder(base, real) || real == base) return {};
  return p;
}

bool ContentServer::Start(int port, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  if (impl_) return fail("already running");
  std::error_code ec;
  if (!fs::is_directory(root_, ec)) return fail("content folder not found: " + root_.string());
  auto impl = std::make_unique<Impl>();
  Impl* self = impl.get();
  fs::path root = root_;
  impl->server.set_payload_max_length(kMaxPostBytes);
  // Address reuse only: with port sharing a second server on a busy port would start silently.
  impl->server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
  });
  // Idle client connections hold a worker; keep that short so stopping is quick.
  impl->server.set_keep_alive_timeout(1);

  impl->server.Get(".*", [root](const httplib::Request& req, httplib::Response& res) {
    fs::path file = Resolve(root, req.path);
    std::error_code fec;
    if (file.empty()) {
      Debug::LogWarning(Str("[ContentServer] Refused path ", req.path));
      res.status = 404;
      return;
    }
    if (!fs::is_regular_file(file, fec)) {
      res.status = 404;
      return;
    }
    auto size = fs::file_size(file, fec);
    if (fec) {
      res.status = 404;
      return;
    }
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!*in) {
      res.status = 404;
      return;
    }
    res.status = 200;
    res.set_content_provider(
        static_cast<size_t>(size), ContentType(file),
        [in](size_t offset, size_t length, httplib::DataSink& sink) {
          static thread_local std::vector<char> buf(1 << 18);
          in->seekg(static_cast<std::streamoff>(offset));
          size_t n = std::min(length, buf.size());
          in->read(buf.data(), static_cast<std::streamsize>(n));
          auto got = static_cast<size_t>(in->gcount());
          if (got == 0) return false;
          return sink.write(buf.data(), got);
        });
  });

  impl->server.Post(".*", [root, self](const httplib::Request& req, httplib::Response& res) {
    fs::path target = Resolve(root, req.path);
    if (target.empty()) {
      Debug::LogWarning(Str("[ContentServer] Refused path ", req.path));
      res.status = 404;
      return;
    }
    nlohmann::ordered_json line;
    line["time"] = UtcNowText();
    line["path"] = req.path;
    std::string type = req.get_header_value("Content-Type");
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
      nlohmann::ordered_json fields = nlohmann::ordered_json::object();
      size_t i = 0;
      const std::string& b = req.body;
      while (i < b.size()) {
        size_t j = b.find('&', i);
        if (j == std::string::npos) j = b.size();
        std::string pair = b.substr(i, j - i);
        i = j + 1;
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string key = httplib::detail::decode_url(pair.substr(0, eq), true);
        std::string value = eq == std::string::npos ? std::string() : httplib::detail::decode_url(pair.substr(eq + 1), true);
        fields[key] = value;
      }
      line["fields"] = std::move(fields);
    } else {
      line["body"] = req.body;
    }
    std::string text;
    try {
      text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception&) {
      res.status = 400;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(self->logMutex);
      std::ofstream out(root / kPostLogName, std::ios::app | std::ios::binary);
      out << text << '\n';
      if (!out) {
        Debug::LogError(Str("[ContentServer] Cannot write ", (root / kPostLogName).string()));
        res.status = 500;
        return;
      }
    }
    res.status = 200;
    res.set_content("OK", "text/plain");
  });

  if (port == 0) {
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) return fail("cannot bind a loopback port");
  } else {
    if (!impl->server.bind_to_port("127.0.0.1", port)) return fail("cannot bind 127.0.0.1:" + std::to_string(port));
    impl->port = port;
  }
  impl->thread = std::thread([self] { self->server.listen_after_bind(); });
  // Stop must not race the listener's start (a stop before it would be lost).
  for (int i = 0; i < 5000 && !impl->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_ = std::move(impl);
  return true;
}

void ContentServer::Stop() {
  if (!impl_) return;
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_.reset();
}

bool ContentServer::running() const { return impl_ && impl_->server.is_running(); }

int ContentServer::port() const { return impl_ ? impl_->port : 0; }

std::string ContentServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

}  // namespace engine
