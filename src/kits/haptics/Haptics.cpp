/*
 * Keeps one process-wide log of vibration requests, built on first use. Play appends to it while
 * the readers copy or count under the same mutex; the on/off flag is atomic, so it is tested
 * without the lock.
 */
#include "kits/haptics/Haptics.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace haptics {

namespace {
constexpr size_t kMaxKept = 256;
struct Store {
  std::mutex mu;
  std::deque<HapticType> played;
  std::atomic<bool> enabled{true};
};
Store& S() {
  static Store s;
  return s;
}
}  // namespace

void Haptics::Play(HapticType type) {
  auto& s = S();
  if (!s.enabled) return;
  std::lock_guard<std::mutex> lock(s.mu);
  s.played.push_back(type);
  while (s.played.size() > kMaxKept) s.played.pop_front();
}

void Haptics::SetEnabled(bool on) { S().enabled = on; }
bool Haptics::enabled() { return S().enabled; }

std::vector<HapticType> Haptics::Played() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // The copy is finished before the lock is released, so later Play calls cannot disturb it.
  return {s.played.begin(), s.played.end()};
}

int Haptics::Count(HapticType type) {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return static_cast<int>(std::count(s.played.begin(), s.played.end(), type));
}

void Haptics::Clear() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.played.clear();
}

}  // namespace haptics
