// Small text helpers shared by the ad manager's files: how its logs print bools, ages and times.
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/core/Clock.h"

namespace KestovarStudio::Ads::text {

inline const char* Bool(bool b) { return b ? "True" : "False"; }

// Minutes with two decimals ("{0:F2}").
inline std::string Minutes(engine::Clock::TimePoint::duration age) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", std::chrono::duration<double, std::ratio<60>>(age).count());
  return buf;
}

// "HH:mm:ss" of a UTC time.
inline std::string Clock(engine::Clock::TimePoint t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

}  // namespace KestovarStudio::Ads::text
