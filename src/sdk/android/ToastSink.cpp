/*
 * Post puts each toast in two bounded queues under one mutex: pending, which TakePending copies
 * out and empties for display, and history, which Posted and LastText read without removing
 * anything. Draining pending leaves history as it was; Clear empties both.
 */
#include "sdk/android/ToastSink.h"

#include <deque>
#include <mutex>

namespace android {

namespace {
struct Store {
  std::mutex mu;
  std::deque<ToastMessage> pending;
  std::deque<ToastMessage> history;
};
Store& S() {
  static Store s;
  return s;
}
// The caller must hold the store's mutex.
void Keep(std::deque<ToastMessage>& q, const ToastMessage& m) {
  q.push_back(m);
  while (q.size() > ToastSink::kMaxKept) q.pop_front();
}
}  // namespace

void ToastSink::Post(std::string text, int duration) {
  // Any code other than 1 becomes short, so a duration of 7 is stored as 0.
  ToastMessage m{std::move(text), duration == LENGTH_LONG ? LENGTH_LONG : LENGTH_SHORT};
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  Keep(s.pending, m);
  Keep(s.history, m);
}

std::vector<ToastMessage> ToastSink::TakePending() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  std::vector<ToastMessage> out(s.pending.begin(), s.pending.end());
  s.pending.clear();
  return out;
}

std::vector<ToastMessage> ToastSink::Posted() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return {s.history.begin(), s.history.end()};
}

std::string ToastSink::LastText() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.history.empty() ? std::string() : s.history.back().text;
}

void ToastSink::Clear() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.pending.clear();
  s.history.clear();
}

}  // namespace android
