#include "engine/net/ContentServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/io/Texture2D.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The sample campaign's banner: drawn here rather than kept as a binary in the content folder.
const std::string& SamplePicturePng() {
  static const std::string png = [] {
    const int w = 600, h = 300;
    Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool stripe = (y / 20) % 2 == 0 && y > h / 2 - 40 && y < h / 2 + 40;
        t.SetPixel(x, y, stripe ? Color32{250, 160, 30, 255}
                                : Color32{static_cast<std::uint8_t>(20 + x * 60 / w),
                                          static_cast<std::uint8_t>(40 + y * 80 / h), 120, 255});
      }
    Bytes b = t.EncodeToPNG();
    return std::string(b.begin(), b.end());
  }();
  return png;
}
using Clock = std::chrono::steady_clock;

// The cap holds on the body as the handler sees it: after chunked framing and content
// decoding, so neither a chunked nor a gzip body gets past it.
constexpr std::size_t kMaxPostBytes = 1 << 20;
// A worker serves one connection at a time; enough of them that a few slow clients leave
// room for everyone else.
constexpr std::size_t kWorkers = 32;
// Seconds a client may stay silent within a request, and the whole time a request body or a
// response may take. The game's client is on the same machine: anything slower is stuck.
constexpr time_t kSilentSeconds = 2;
constexpr auto kBodyTime = std::chrono::seconds(10);
constexpr auto kResponseTime = std::chrono::seconds(120);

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

// Appends one line with a single write on a file opened for appending, so lines from two
// servers (or two threads) on one folder never interleave.
bool AppendLine(const fs::path& file, std::string line, std::string* error) {
  line += '\n';
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  ssize_t n;
  do {
    n = ::write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) *error = std::strerror(errno);
  else if (static_cast<std::size_t>(n) != line.size()) *error = "short write (" + std::to_string(n) + " bytes)";
  const bool closed = ::close(fd) == 0;
  if (!closed && error->empty()) *error = std::strerror(errno);
  return n >= 0 && static_cast<std::size_t>(n) == line.size() && closed;
}

nlohmann::ordered_json FormFields(const std::string& b) {
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  size_t i = 0;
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
  return fields;
}

// What a POST body read came to.
enum class BodyRead { Complete, TooLarge, TooSlow, Broken };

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
  impl->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  impl->server.set_read_timeout(kSilentSeconds, 0);
  impl->server.set_write_timeout(kSilentSeconds, 0);
  // One request per connection: a refused body is never read to its end, and its rest must not
  // be taken for a next request. The game's client is on loopback, so this costs nothing.
  impl->server.set_keep_alive_max_count(1);
  // Address reuse only: with port sharing a second server on a busy port would start silently.
  impl->server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
  });
  // A connection that sends nothing holds a worker; keep that short so stopping is quick.
  impl->server.set_keep_alive_timeout(1);

  impl->server.Get(".*", [root](const httplib::Request& req, httplib::Response& res) {
    // The base address answers, as the maker's server's home page does: it is the default
    // reachability probe, so a game on this server counts as online.
    if (req.path == "/") {
      res.status = 200;
      res.set_content("trainsim content server\n", "text/plain");
      return;
    }
    fs::path file = Resolve(root, req.path);
    std::error_code fec;
    if (file.empty()) {
      Debug::LogWarning(Str("[ContentServer] Refused path ", req.path));
      res.status = 404;
      return;
    }
    if (!fs::is_regular_file(file, fec)) {
      if (req.path == kSamplePicturePath) {
        res.status = 200;
        res.set_content(SamplePicturePng(), "image/png");
        return;
      }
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
    const auto deadline = Clock::now() + kResponseTime;
    res.set_content_provider(
        static_cast<size_t>(size), ContentType(file),
        [in, deadline](size_t offset, size_t length, httplib::DataSink& sink) {
          if (Clock::now() > deadline) return false;
          static thread_local std::vector<char> buf(1 << 18);
          in->seekg(static_cast<std::streamoff>(offset));
          size_t n = std::min(length, buf.size());
          in->read(buf.data(), static_cast<std::streamsize>(n));
          auto got = static_cast<size_t>(in->gcount());
          if (got == 0) return false;
          return sink.write(buf.data(), got);
        });
  });

  impl->server.Post(".*", [root](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
    fs::path target = Resolve(root, req.path);
    if (target.empty()) {
      Debug::LogWarning(Str("[ContentServer] Refused path ", req.path));
      res.status = 404;
      return;
    }
    // Read within the cap and the time, whatever the framing; httplib hands over the decoded bytes.
    const auto deadline = Clock::now() + kBodyTime;
    std::size_t total = 0;
    BodyRead outcome = BodyRead::Complete;
    auto within = [&](std::size_t n) {
      if (n > kMaxPostBytes - total) outcome = BodyRead::TooLarge;
      else if (Clock::now() > deadline) outcome = BodyRead::TooSlow;
      else total += n;
      return outcome == BodyRead::Complete;
    };
    std::string body;
    nlohmann::ordered_json parts = nlohmann::ordered_json::object();
    bool read;
    if (req.is_multipart_form_data()) {
      std::string partName;
      read = reader(
          [&](const httplib::MultipartFormData& part) {
            partName = part.name;
            parts[partName] = "";
            return true;
          },
          [&](const char* data, size_t n) {
            if (!within(n)) return false;
            parts[partName].get_ref<std::string&>().append(data, n);
            return true;
          });
    } else {
      read = reader([&](const char* data, size_t n) {
        if (!within(n)) return false;
        body.append(data, n);
        return true;
      });
    }
    if (!read && outcome == BodyRead::Complete) outcome = BodyRead::Broken;
    if (outcome != BodyRead::Complete) {
      const bool large = outcome == BodyRead::TooLarge || res.status == 413;
      Debug::LogWarning(Str("[ContentServer] Refused POST to ", req.path, ": ",
                            large ? "body over " + std::to_string(kMaxPostBytes) + " bytes"
                            : outcome == BodyRead::TooSlow ? std::string("body too slow")
                                                            : std::string("body unreadable")));
      // A broken body keeps the reader's status when it set one.
      res.status = large ? 413 : outcome == BodyRead::TooSlow ? 408 : res.status >= 400 ? res.status : 400;
      return;
    }

    nlohmann::ordered_json line;
    line["time"] = UtcNowText();
    line["path"] = req.path;
    std::string type = req.get_header_value("Content-Type");
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
      line["fields"] = FormFields(body);
    } else if (req.is_multipart_form_data()) {
      line["fields"] = std::move(parts);
    } else {
      line["body"] = std::move(body);
    }
    std::string text;
    try {
      text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception&) {
      res.status = 400;
      return;
    }
    const fs::path logFile = root / kPostLogName;
    std::string error;
    if (!AppendLine(logFile, std::move(text), &error)) {
      Debug::LogError(Str("[ContentServer] Cannot write ", logFile.string(), ": ", error));
      res.status = 500;
      return;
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
