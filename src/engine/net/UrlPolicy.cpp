/*
 * Decides whether an address may be contacted, from its scheme and host. libcurl's URL parser
 * splits the address, so the host judged here is found by the same rules that libcurl applies to a
 * request. https needs only a host, while http also needs that host to pass IsLoopbackHost.
 */
#include "engine/net/UrlPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine {

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Walks from dot to dot and stops at the first bad part. A short form such as "127.1" yields only
// two parts and fails the final count, and a trailing dot leaves an empty part, which fails too.
bool IsIPv4Loopback(std::string_view h) {
  // Four dotted decimal parts, the first 127.
  int parts = 0;
  size_t i = 0;
  while (i <= h.size()) {
    size_t j = h.find('.', i);
    if (j == std::string_view::npos) j = h.size();
    std::string_view part = h.substr(i, j - i);
    // The limit of three digits also keeps std::stoi from overflowing.
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
    int v = std::stoi(std::string(part));
    if (v > 255 || (parts == 0 && v != 127)) return false;
    ++parts;
    i = j + 1;
    if (j == h.size()) break;
  }
  return parts == 4;
}

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
}  // namespace

bool IsLoopbackHost(std::string_view host) {
  std::string h = Lower(host);
  // The URL parser returns an IPv6 host in brackets, so "[::1]" is reduced to "::1" before the
  // comparison.
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  return h == "localhost" || h == "::1" || IsIPv4Loopback(h);
}

bool IsAllowedUrl(const std::string& url, std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  std::unique_ptr<CURLU, UrlFree> u(curl_url());
  // With no flags set, an address without a scheme is rejected here and no default scheme is
  // guessed.
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return fail("not a valid address: " + url);
  char* scheme = nullptr;
  char* host = nullptr;
  curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(u.get(), CURLUPART_HOST, &host, 0);
  std::string s = scheme ? Lower(scheme) : std::string();
  std::string h = host ? host : std::string();
  // The parser allocated both strings; they are released once copied, and curl_free accepts null.
  curl_free(scheme);
  curl_free(host);
  if (s == "https" && !h.empty()) return true;
  if (s == "http" && IsLoopbackHost(h)) return true;
  if (s == "http") return fail("plain http is allowed only to a loopback host: " + url);
  return fail("scheme not allowed: " + url);
}

}  // namespace engine
