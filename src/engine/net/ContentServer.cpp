#include "engine/net/ContentServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <tuple>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ServerSettings.h"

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

constexpr const char* kPromotedLiveriesPath = "/KVR/FetchSpecificDlc.php";
constexpr const char* kImpressionsPath = "/InAppMessagingImpressions.php";

bool IsDocument(const fs::path& p) { return std::string(ContentType(p)) == "application/json"; }

std::string FillBaseUrl(std::string text, const std::string& base) {
  const std::string key = ContentServer::kBaseUrlPlaceholder;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + base.size()))
    text.replace(at, key.size(), base);
  return text;
}

void AnswerJson(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
  res.status = status;
  res.set_content(body.dump(2) + "\n", "application/json");
}

// A member by name without regard to case, as the game's record reader matches them.
const nlohmann::ordered_json* MemberNoCase(const nlohmann::ordered_json& o, const std::string& name) {
  if (!o.is_object()) return nullptr;
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it.key().size() == name.size() &&
        std::equal(name.begin(), name.end(), it.key().begin(), [](unsigned char a, unsigned char b) {
          return std::tolower(a) == std::tolower(b);
        }))
      return &it.value();
  return nullptr;
}

// A decimal 32-bit id, sign allowed; nothing else.
std::optional<std::int32_t> ParseId(const std::string& text) {
  std::int32_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// The record of `id` in the catalogue at `path`, with the answer's four members, or why not.
std::optional<nlohmann::ordered_json> Livery(const std::vector<fs::path>& roots, const char* path, std::int32_t id,
                                             std::string* why) {
  for (const auto& root : roots) {
    fs::path file = ContentServer::Resolve(root, path);
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) continue;
    nlohmann::ordered_json list;
    try {
      auto text = ReadTextFile(file);
      if (text) list = nlohmann::ordered_json::parse(*text);
    } catch (const std::exception& e) {
      *why = Str(path, " is not JSON: ", e.what());
      return std::nullopt;
    }
    if (!list.is_array()) {
      *why = Str(path, " is not a list");
      return std::nullopt;
    }
    for (const auto& r : list) {
      const auto* rid = MemberNoCase(r, "id");
      if (!rid || !rid->is_number_integer() || rid->get<std::int64_t>() != id) continue;
      nlohmann::ordered_json out = nlohmann::ordered_json::object();
      for (const char* m : {"title", "thumbnailUrl", "bundleUrl"}) {
        const auto* v = MemberNoCase(r, m);
        out[m] = v && v->is_string() ? v->get<std::string>() : std::string();
      }
      const auto* index = MemberNoCase(r, "TrainIndex");
      out["TrainIndex"] = !index ? std::string("0") : index->is_string() ? index->get<std::string>() : index->dump();
      return out;
    }
    *why = Str("no record with id ", id, " in ", path);
    return std::nullopt;
  }
  *why = Str("no catalogue ", path);
  return std::nullopt;
}

void AnswerPromotedLiveries(const std::vector<fs::path>& roots, const std::string& base, const httplib::Request& req,
                            httplib::Response& res) {
  const std::string type = req.get_param_value("type");
  const bool loco = type == "both" || type == "locomotive", coach = type == "both" || type == "coach";
  if (!loco && !coach) {
    AnswerJson(res, 400, {{"error", "type must be both, locomotive or coach"}});
    return;
  }
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  for (auto [wanted, param, path, member] : {std::tuple{loco, "loco_id", "/KVR/LocomotiveApi.php", "locomotive"},
                                             std::tuple{coach, "coach_id", "/KVR/CoachApi.php", "coach"}}) {
    if (!wanted) continue;
    auto id = ParseId(req.get_param_value(param));
    if (!id) {
      AnswerJson(res, 400, {{"error", Str(param, " must be a number")}});
      return;
    }
    std::string why;
    auto livery = Livery(roots, path, *id, &why);
    if (!livery) {
      Debug::LogWarning(Str("[ContentServer] ", kPromotedLiveriesPath, ": ", why));
      AnswerJson(res, 404, {{"error", why}});
      return;
    }
    answer[member] = std::move(*livery);
  }
  res.status = 200;
  res.set_content(FillBaseUrl(answer.dump(2) + "\n", base), "application/json");
}

// Counts one impression of an in-app campaign: a line in the POST log, so it can be read back.
void AnswerImpression(const fs::path& root, const httplib::Request& req, httplib::Response& res) {
  nlohmann::ordered_json line;
  line["time"] = UtcNowText();
  line["path"] = req.path;
  nlohmann::ordered_json query = nlohmann::ordered_json::object();
  for (const auto& [k, v] : req.params) query[k] = v;
  line["query"] = std::move(query);
  std::string error;
  const fs::path logFile = root / ContentServer::kPostLogName;
  if (!AppendLine(logFile, line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), &error)) {
    Debug::LogError(Str("[ContentServer] Cannot write ", logFile.string(), ": ", error));
    AnswerJson(res, 500, {{"status", "error"}});
    return;
  }
  AnswerJson(res, 200, {{"status", "ok"}});
}
}  // namespace

struct ContentServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

ContentServer::ContentServer(fs::path contentDir) : roots_{std::move(contentDir)} {}

ContentServer::ContentServer(std::vector<fs::path> contentDirs) : roots_(std::move(contentDirs)) {
  if (roots_.empty()) roots_.emplace_back();
}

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
  if (!fs::is_directory(roots_.front(), ec)) return fail("content folder not found: " + roots_.front().string());
  auto impl = std::make_unique<Impl>();
  Impl* self = impl.get();
  const fs::path root = roots_.front();
  std::vector<fs::path> roots = {root};
  for (std::size_t i = 1; i < roots_.size(); ++i)
    if (fs::is_directory(roots_[i], ec)) roots.push_back(roots_[i]);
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

  impl->server.Get(".*", [roots, self](const httplib::Request& req, httplib::Response& res) {
    // The base address answers, as the maker's server's home page does: it is the default
    // reachability probe, so a game on this server counts as online.
    if (req.path == "/") {
      res.status = 200;
      res.set_content("trainsim content server\n", "text/plain");
      return;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(self->port);
    if (req.path == kPromotedLiveriesPath) {
      AnswerPromotedLiveries(roots, base, req, res);
      return;
    }
    if (req.path == kImpressionsPath) {
      AnswerImpression(roots.front(), req, res);
      return;
    }
    fs::path file;
    for (const auto& root : roots) {
      file = Resolve(root, req.path);
      if (file.empty()) {
        Debug::LogWarning(Str("[ContentServer] Refused path ", req.path));
        res.status = 404;
        return;
      }
      std::error_code fec;
      if (fs::is_regular_file(file, fec)) break;
      file.clear();
    }
    if (file.empty()) {
      if (req.path == kSamplePicturePath) {
        res.status = 200;
        res.set_content(SamplePicturePng(), "image/png");
        return;
      }
      res.status = 404;
      return;
    }
    std::error_code fec;
    auto size = fs::file_size(file, fec);
    if (fec) {
      res.status = 404;
      return;
    }
    if (IsDocument(file) && size <= ServerSettings::kDefaultMaxDocumentBytes) {
      auto text = ReadTextFile(file);
      if (!text) {
        res.status = 404;
        return;
      }
      res.status = 200;
      res.set_content(FillBaseUrl(std::move(*text), base), ContentType(file));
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
