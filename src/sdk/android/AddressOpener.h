// Where "open this address" goes. On the device the platform hands the address to a browser
// or the store app; here nothing is launched: an accepted address is recorded (tests read
// them) and written to the log, so a person at the terminal can open it. Only absolute http
// and https addresses with a host are accepted; anything else (another scheme, a relative
// path, white space or control characters that could play tricks on a terminal) is refused
// with a warning and not recorded. Never goes through a shell. Thread-safe; a new engine
// starts with an empty record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace android {

class AddressOpener {
 public:
  // The newest addresses kept for Opened().
  static constexpr std::size_t kMaxKept = 256;

  // True when the address was accepted (recorded and logged).
  static bool Open(const std::string& url);
  // Whether Open would accept `url`; otherwise the reason in `reason`.
  static bool IsOpenable(const std::string& url, std::string* reason = nullptr);
  // Accepted addresses since the last Clear, oldest first.
  static std::vector<std::string> Opened();
  // The newest accepted address, or empty.
  static std::string LastOpened();
  static void Clear();
};

}  // namespace android
