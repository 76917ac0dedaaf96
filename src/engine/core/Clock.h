// Wall-clock time (dates for daily rewards, prompts and logs). Tests replace it.
#pragma once

#include <chrono>
#include <memory>

namespace engine {

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint UtcNow() const = 0;
  // Offset of local time from UTC, in minutes.
  virtual int UtcOffsetMinutes() const = 0;
  TimePoint LocalNow() const { return UtcNow() + std::chrono::minutes(UtcOffsetMinutes()); }

  // The clock the game reads; the system clock unless replaced.
  static Clock& Current();
  static void SetCurrent(std::shared_ptr<Clock> clock);  // nullptr restores the system clock
};

class SystemClock : public Clock {
 public:
  TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
  int UtcOffsetMinutes() const override;
};

// A clock that stands still until moved; for tests.
class FakeClock : public Clock {
 public:
  explicit FakeClock(TimePoint start = TimePoint{}, int offsetMinutes = 0) : now_(start), offset_(offsetMinutes) {}
  TimePoint UtcNow() const override { return now_; }
  int UtcOffsetMinutes() const override { return offset_; }
  void Set(TimePoint t) { now_ = t; }
  void Advance(std::chrono::seconds s) { now_ += s; }
  void SetOffsetMinutes(int m) { offset_ = m; }

 private:
  TimePoint now_;
  int offset_;
};

}  // namespace engine
