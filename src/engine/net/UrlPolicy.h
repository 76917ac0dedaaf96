// Which addresses the HTTP client may contact: https anywhere, and plain http only to a
// loopback host (the local content server). Redirects are held to the same rule.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// "localhost", any 127.x.x.x address and "::1" (with or without brackets).
bool IsLoopbackHost(std::string_view host);

// True when `url` is an absolute https address, or an http address whose host is loopback.
// Otherwise false, with the reason in `reason`.
bool IsAllowedUrl(const std::string& url, std::string* reason = nullptr);

}  // namespace engine
