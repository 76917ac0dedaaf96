/*
 * Open runs each address through IsOpenable, then either logs a warning with the reason and a
 * filtered copy of the address, or appends the address to a bounded queue and logs it. The queue
 * sits in one function-local store behind a mutex, and the read methods return copies, so callers
 * hold no reference into it. A reset hook empties the store through Clear.
 */
#include "sdk/android/AddressOpener.h"

#include <deque>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"

namespace android {

namespace {

struct Store {
  std::mutex mu;
  std::deque<std::string> opened;
};
Store& S() {
  static Store s;
  return s;
}

engine::StaticReset reset("AddressOpener", [] { AddressOpener::Clear(); });

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The prefix must already be lower case, as only s is folded. A string shorter than the prefix
// fails at the size check, before s[i] is read.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= s.size() || Lower(s[i]) != prefix[i]) return false;
  return true;
}

// What the log shows of a refused address: enough to recognise it, never raw control bytes.
std::string Printable(const std::string& s) {
  constexpr std::size_t kMaxShown = 200;
  std::string out;
  for (unsigned char c : s) {
    if (out.size() >= kMaxShown) {
      out += "...";
      break;
    }
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  return out;
}

}  // namespace

bool AddressOpener::IsOpenable(const std::string& url, std::string* reason) {
  auto refuse = [reason](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return refuse("only http and https addresses are opened");
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return refuse("the address holds white space or control characters");
  std::size_t hostEnd = url.find_first_of("/?#", rest);
  if (hostEnd == std::string::npos) hostEnd = url.size();
  std::string authority = url.substr(rest, hostEnd - rest);
  std::size_t at = authority.rfind('@');
  std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host[0] == ':') return refuse("the address has no host");
  return true;
}

bool AddressOpener::Open(const std::string& url) {
  std::string reason;
  if (!IsOpenable(url, &reason)) {
    engine::Debug::LogWarning("[AddressOpener] refused to open \"" + Printable(url) + "\": " + reason);
    return false;
  }
  {
    // The lock ends with this block, so the log call below runs without it.
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    s.opened.push_back(url);
    while (s.opened.size() > kMaxKept) s.opened.pop_front();
  }
  engine::Debug::Log("[AddressOpener] open " + url);
  return true;
}

std::vector<std::string> AddressOpener::Opened() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return {s.opened.begin(), s.opened.end()};
}

std::string AddressOpener::LastOpened() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.opened.empty() ? std::string() : s.opened.back();
}

void AddressOpener::Clear() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.opened.clear();
}

}  // namespace android
