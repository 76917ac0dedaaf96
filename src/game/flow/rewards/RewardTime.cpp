/*
 * Converts between time points and the texts that are stored or shown, keeping no state of its
 * own. The writers split a time at midnight: the floor to whole days gives the date or weekday,
 * the rest the time of day. ParseStamp goes the other way and checks length and separators, then
 * digits, then ranges, an order that lets ReadNumber index the text freely.
 */
#include "game/flow/rewards/RewardTime.h"

#include <array>
#include <cstdio>

#include "engine/core/Clock.h"

namespace rewards {

namespace {

// Reads exactly `digits` decimal digits at `pos`.
bool ReadNumber(std::string_view s, size_t pos, size_t digits, int* out) {
  // There is no bounds check, so pos + digits must lie within s. On a non-digit *out keeps its old
  // value.
  int v = 0;
  for (size_t i = pos; i < pos + digits; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

}  // namespace

LocalTime Now() {
  return std::chrono::floor<std::chrono::seconds>(engine::Clock::Current().LocalNow());
}

std::string FormatStamp(LocalTime t) {
  using namespace std::chrono;
  // Rounds down, also for times before 1970, so t - day is never negative and stays under 24
  // hours.
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> tod{t - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                static_cast<int>(tod.seconds().count()));
  return buf;
}

std::optional<LocalTime> ParseStamp(std::string_view s) {
  using namespace std::chrono;
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (!ReadNumber(s, 0, 4, &y) || !ReadNumber(s, 5, 2, &mo) || !ReadNumber(s, 8, 2, &d) ||
      !ReadNumber(s, 11, 2, &h) || !ReadNumber(s, 14, 2, &mi) || !ReadNumber(s, 17, 2, &se))
    return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() knows month lengths and leap years, so 30 February is refused here; hours and the rest
  // cannot be negative, as only digits were read.
  if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{mi} + seconds{se};
}

std::string WeekdayAndTime(LocalTime t) {
  using namespace std::chrono;
  static constexpr std::array<const char*, 7> kDays{"Sunday", "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
  const sys_days day = floor<days>(t);
  const hh_mm_ss<seconds> tod{t - day};
  const int h24 = static_cast<int>(tod.hours().count());
  // Hours 0 and 12 both become 12, while 13 becomes 1.
  const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
  char time[16];
  std::snprintf(time, sizeof time, "%d:%02d %s", h12, static_cast<int>(tod.minutes().count()), h24 < 12 ? "am" : "pm");
  std::string text = std::string(kDays[weekday{day}.c_encoding()]) + " " + time;
  // 21:00 is first written "9:00 pm" and ends as "9 pm"; 21:05 contains no ":00" and stays "9:05
  // pm".
  for (size_t at = text.find(":00"); at != std::string::npos; at = text.find(":00", at)) text.erase(at, 3);
  return text;
}

std::string FreeSpinWaitText(std::chrono::seconds left) {
  using namespace std::chrono;
  if (left < seconds::zero()) left = seconds::zero();
  // 3725 s gives 62 minutes, shown as 1 hour and 2 minutes. Days are not split off: 90000 s reads
  // as 25 hours.
  const auto total = duration_cast<minutes>(left).count();
  return "Next free spin in " + std::to_string(total / 60) + " hours:" + std::to_string(total % 60) + " Minutes";
}

}  // namespace rewards
