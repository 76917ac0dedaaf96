/*
 * Hands out the process-wide clock, which is the replacement when one is set and a static system
 * clock otherwise.
 */
#include "engine/core/Clock.h"

#include <ctime>
#include <mutex>

namespace engine {

namespace {
std::mutex g_mu;
std::shared_ptr<Clock> g_clock;
SystemClock g_system;
}  // namespace

Clock& Clock::Current() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_clock ? *g_clock : static_cast<Clock&>(g_system);
}

void Clock::SetCurrent(std::shared_ptr<Clock> clock) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_clock = std::move(clock);
}

int SystemClock::UtcOffsetMinutes() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff counts seconds east of UTC, so 19800 gives 330.
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace engine
