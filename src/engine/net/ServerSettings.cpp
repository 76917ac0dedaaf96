/*
 * Holds the server addresses and size limits, and fills them from a JSON file or from a single
 * address. A load runs in stages: the file is read whole into memory, parsed, checked member by
 * member into a copy, and written back only once all checks have passed. Base addresses pass
 * IsAllowedUrl and lose their trailing slashes before they are stored, which is what lets the URL
 * builders append a path with a single slash. Current finds the instance as a service of the
 * running engine.
 */
#include "engine/net/ServerSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/net/UrlPolicy.h"

namespace engine {

namespace {
std::string TrimSlashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
std::string Join(const std::string& base, const std::string& path) {
  if (path.empty()) return base;
  if (path.front() == '/') return base + path;
  return base + "/" + path;
}
// Reads the whole config file, refusing what is not a regular file or is larger than `cap`.
// Opened without blocking and checked on the open descriptor, so a FIFO cannot stall start-up
// and the file checked is the file read.
std::optional<std::string> ReadConfigText(const std::filesystem::path& file, std::size_t cap, std::string* error) {
  auto fail = [&](const std::string& m) -> std::optional<std::string> {
    *error = m;
    return std::nullopt;
  };
  // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
  // the descriptor out of programs started later.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(std::string("cannot open the file: ") + std::strerror(errno));
  // Closes the descriptor on every return below, including the early failures.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("it is a folder, not a settings file");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file (a device or a pipe is never read as settings)");
  auto tooLarge = [&] { return fail("larger than " + std::to_string(cap) + " bytes; a settings file is far smaller"); };
  // Refuses a file already known to be too large before any buffer is allocated. The check after
  // the loop covers one that grows later.
  if (static_cast<unsigned long long>(st.st_size) > cap) return tooLarge();
  // The size can change under us: read at most one byte past the cap to notice growth. The
  // buffer starts at the size stat saw (a settings file is small; a cap-sized buffer would be
  // zero-filled for every read) and grows only for a file that grew.
  const std::size_t limit = cap + 1;
  std::string text;
  // The extra byte leaves room for the read that reports the end of the file: a 300-byte file gets
  // 301 bytes, so the second read returns 0 without the buffer growing. It also keeps the size
  // above zero for an empty file, which the doubling below depends on.
  text.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, limit));
  std::size_t used = 0;
  while (used < limit) {
    if (used == text.size()) text.resize(std::min(limit, text.size() * 2));
    ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    // A signal interrupted the read before any data arrived, so the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  // Reaching cap + 1 bytes proves the file is over the cap; exactly cap bytes is still accepted.
  if (used > cap) return tooLarge();
  text.resize(used);
  return text;
}
}  // namespace

ServerSettings& ServerSettings::Current() { return Engine::Current().Service<ServerSettings>(); }

std::string ServerSettings::Url(const std::string& path) const { return Join(baseUrl, path); }

std::string ServerSettings::MessagingUrl(const std::string& path) const {
  return Join(messagingUrl.empty() ? baseUrl : messagingUrl, path);
}

bool ServerSettings::SetBaseUrl(const std::string& url, std::string* error) {
  std::string reason;
  if (!IsAllowedUrl(url, &reason)) {
    if (error) *error = "server address refused: " + reason;
    return false;
  }
  // Reached only after the check, so a refused address leaves the previous one in place.
  baseUrl = TrimSlashes(url);
  return true;
}

bool ServerSettings::LoadConfigFile(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = file.string() + ": " + m;
    return false;
  };
  std::string readError;
  auto text = ReadConfigText(file, kMaxConfigFileBytes, &readError);
  if (!text) return fail(readError);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(*text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (!j.is_object()) return fail("the settings must be a JSON object");

  // All changes go into this copy. A failure at any later member returns without touching the live
  // settings, so a file is applied completely or not at all.
  ServerSettings next = *this;
  // A missing key counts as success and keeps the value the settings already had; false means that
  // fail has already filled in the error.
  auto address = [&](const char* key, std::string& out) -> bool {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return fail(std::string("\"") + key + "\" must be a string");
    std::string v = j[key].get<std::string>();
    std::string reason;
    if (!IsAllowedUrl(v, &reason)) return fail(std::string("\"") + key + "\" refused: " + reason);
    out = TrimSlashes(v);
    return true;
  };
  auto size = [&](const char* key, std::size_t& out) -> bool {
    if (!j.contains(key)) return true;
    // The parser stores a whole number without a minus sign as unsigned, so -5, 1.5 and 1e6 are
    // all refused here, and zero is refused separately.
    if (!j[key].is_number_unsigned() || j[key].get<unsigned long long>() == 0)
      return fail(std::string("\"") + key + "\" must be a positive whole number of bytes");
    out = static_cast<std::size_t>(j[key].get<unsigned long long>());
    return true;
  };
  if (!address("server", next.baseUrl) || !address("messagingServer", next.messagingUrl)) return false;
  if (j.contains("probe")) {
    // The probe keeps its path: it is one page, not a base address.
    if (!j["probe"].is_string()) return fail("\"probe\" must be a string");
    std::string v = j["probe"].get<std::string>();
    std::string reason;
    if (!IsAllowedUrl(v, &reason)) return fail("\"probe\" refused: " + reason);
    next.probeUrl = v;
  }
  if (!size("maxDocumentBytes", next.maxDocumentBytes) || !size("maxBundleBytes", next.maxBundleBytes)) return false;
  if (j.contains("stallSeconds")) {
    // The range is checked as long long before the narrowing to int below, so a huge number is
    // refused and cannot wrap into a valid one.
    if (!j["stallSeconds"].is_number_integer() || j["stallSeconds"].get<long long>() < 0 ||
        j["stallSeconds"].get<long long>() > 86400)
      return fail("\"stallSeconds\" must be a whole number of seconds (0-86400)");
    next.stallSeconds = j["stallSeconds"].get<int>();
  }
  if (j.contains("adProfile")) {
    if (!j["adProfile"].is_string() || j["adProfile"].get<std::string>().empty())
      return fail("\"adProfile\" must be the path of a file");
    std::filesystem::path profile = j["adProfile"].get<std::string>();
    // A relative path is taken from the config file's folder, not the working directory:
    // "ads.json" in "conf/game.json" becomes "conf/ads.json".
    next.adProfileFile = profile.is_absolute() ? profile : file.parent_path() / profile;
  }
  // Unknown keys are errors, so a misspelt setting is reported instead of silently leaving its
  // default. A new setting must be added to this list as well as read above.
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* known[] = {"server", "probe", "messagingServer", "maxDocumentBytes", "maxBundleBytes",
                                  "stallSeconds", "adProfile"};
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) return fail("unknown setting \"" + it.key() + "\"");
  }
  *this = next;
  return true;
}

}  // namespace engine
