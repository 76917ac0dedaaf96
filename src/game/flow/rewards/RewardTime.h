// Wall-clock helpers of the home menu's gifts. Times are local wall time (the clock's LocalNow),
// kept as time points, and stored as "yyyy-MM-dd HH:mm:ss": one invariant text whatever the
// device's language, read back exactly or not at all.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rewards {

using LocalTime = std::chrono::sys_seconds;  // local wall time, whole seconds

// engine::Clock::Current().LocalNow(), to the second.
LocalTime Now();
// "yyyy-MM-dd HH:mm:ss".
std::string FormatStamp(LocalTime t);
// Exactly "yyyy-MM-dd HH:mm:ss" with a real date and time; anything else is no time.
std::optional<LocalTime> ParseStamp(std::string_view text);
// Full English weekday, a space, then the 12-hour time in lower case with every ":00" removed:
// "Monday 9 am", "Monday 9:05 pm".
std::string WeekdayAndTime(LocalTime t);
// "Next free spin in {hours} hours:{minutes} Minutes": the whole hours in total and the
// minutes (0..59) of `left`, its seconds cut off; a negative wait counts as none.
std::string FreeSpinWaitText(std::chrono::seconds left);

}  // namespace rewards
