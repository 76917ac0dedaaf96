#include "engine/core/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

namespace {
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

constexpr std::string_view kTempMarker = ".trainsim-tmp-";
constexpr std::string_view kLegacyTempMarker = ".tmp-";

// When this process began, as near as static initialisation gets: a temporary of our own pid
// that is older than this was left by an earlier process that had the same pid.
const std::filesystem::file_time_type kProcessStart = std::filesystem::file_time_type::clock::now();

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ProcessIsGone(long pid) {
  if (pid <= 0) return false;
  // EPERM means it exists and belongs to someone else: keep its file.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}
}  // namespace

bool IsAtomicWriteTempName(std::string_view name, long* pid) {
  for (std::string_view marker : {kTempMarker, kLegacyTempMarker}) {
    size_t at = name.rfind(marker);
    if (at == std::string_view::npos || at == 0) continue;
    std::string_view tail = name.substr(at + marker.size());
    size_t dash = tail.find('-');
    if (dash == std::string_view::npos) continue;
    std::string_view p = tail.substr(0, dash), n = tail.substr(dash + 1);
    if (!AllDigits(p) || !AllDigits(n)) continue;
    if (pid) *pid = std::stol(std::string(p));
    return true;
  }
  return false;
}

int SweepStaleTempFiles(const std::filesystem::path& folder, int depth) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (it.depth() >= depth) it.disable_recursion_pending();
    std::error_code e;
    if (!it->is_regular_file(e) || it->is_symlink(e)) continue;
    long pid = 0;
    if (!IsAtomicWriteTempName(it->path().filename().string(), &pid)) continue;
    bool stale = ProcessIsGone(pid);
    if (!stale && pid == static_cast<long>(::getpid())) {
      auto written = fs::last_write_time(it->path(), e);
      stale = !e && written < kProcessStart;
    }
    if (stale && fs::remove(it->path(), e)) ++removed;
  }
  return removed;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error) {
  static std::atomic<unsigned> counter{0};
  // The temporary is always a file this call creates: a name that is taken (a leftover of an
  // earlier process with the same pid, or a link someone placed there) is never opened through,
  // so no write can land in a link's target.
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = path;
    tmp += std::string(kTempMarker) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail(error, "cannot create " + tmp.string() + ": " + std::strerror(errno));
  bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return Fail(error, "cannot write " + path.string() + ": " + std::strerror(err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return Fail(error, "cannot replace " + path.string() + ": " + std::strerror(err));
  }
  return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, const Bytes& data, std::string* error) {
  return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error);
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error) {
  // A folder opens as a stream here and reads as empty text: refuse it, or it would pass for
  // an empty file.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "cannot read " + path.string() + ": it is a folder";
    return std::nullopt;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int err = errno;
    if (error) *error = "cannot open " + path.string() + (err ? std::string(": ") + std::strerror(err) : "");
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return ss.str();
}

std::optional<Bytes> ReadBinaryFile(const std::filesystem::path& path, std::string* error) {
  auto text = ReadTextFile(path, error);
  if (!text) return std::nullopt;
  return Bytes(text->begin(), text->end());
}

}  // namespace engine
