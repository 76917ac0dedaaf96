// The platform's native short or long toast, for one-line failures and confirmations.
#pragma once

#include <string>

class Toast {
 public:
  // Posts `message` as a long (duration code 1) or short (0) toast; returns at once.
  static void Show(const std::string& message, bool longDuration);
};
