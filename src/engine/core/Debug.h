// Logging: thread-safe, to standard error and to logs/trainsim.log in the data folder.
// Rich-text tags (<color=...>, <b>) pass through to the file; on a terminal they become
// colour, elsewhere they are stripped, both read by the one tokenizer (engine/core/RichText.h).
// Tests capture lines with LogCapture.
#pragma once

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Opens (appending) the log file; called by the engine for the data folder.
  static void SetLogFile(const std::string& path);
  static void CloseLogFile();
  static void SetConsoleEcho(bool on);
  // Lowest level echoed to the console (the file gets everything).
  static void SetConsoleLevel(LogLevel level);

  // Removes rich-text tags: "<color=red>x</color>" -> "x". Text that is not a tag stays.
  static std::string StripRichText(std::string_view s);
  // Rich text as terminal escapes: bold, italic and the nearest of the eight basic colours
  // (<size> has none). Leaves the terminal as it found it only when every tag is closed.
  static std::string ToAnsi(std::string_view s);
};

// Collects every log line written while it lives (all threads). Used by tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // True when some line (rich text stripped) contains `fragment`.
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear();
  std::string Dump() const;

  void Add(LogLevel level, std::string_view text);

 private:
  mutable std::mutex mu_;
  std::vector<LogLine> lines_;
};

// Builds a string from pieces: Str("speed ", 12.5, " km/h").
template <class... A>
std::string Str(const A&... parts) {
  std::ostringstream os;
  (os << ... << parts);
  return os.str();
}

}  // namespace engine
