// Where the platform's short and long toasts go. Anything may post from any thread; front ends
// take the pending toasts and display them; tests read every toast posted. Duration codes are
// the platform's: 0 short, 1 long.
#pragma once

#include <string>
#include <vector>

namespace android {

struct ToastMessage {
  std::string text;
  int duration = 0;  // ToastSink::LENGTH_SHORT or LENGTH_LONG
  bool operator==(const ToastMessage&) const = default;
};

class ToastSink {
 public:
  static constexpr int LENGTH_SHORT = 0;
  static constexpr int LENGTH_LONG = 1;
  // Kept for front ends that never drain, and for the history tests read.
  static constexpr size_t kMaxKept = 256;

  // Thread-safe. Returns at once.
  static void Post(std::string text, int duration);
  // For front ends: the toasts posted since the last call, oldest first.
  static std::vector<ToastMessage> TakePending();
  // Every toast posted since the last Clear, oldest first (the newest kMaxKept).
  static std::vector<ToastMessage> Posted();
  // The newest toast's text, or empty.
  static std::string LastText();
  static void Clear();
};

}  // namespace android
