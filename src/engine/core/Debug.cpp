/*
 * Sends a log line to the registered captures, the log file and standard error, all under one
 * lock. Captures and the file get the raw text at every level. The console obeys the echo switch
 * and the lowest level, and shows tags as escapes or drops them. A LogCapture registers itself
 * when constructed and leaves the list when destroyed, and it guards its own lines with a second
 * mutex.
 */
#include "engine/core/Debug.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/RichText.h"

namespace engine {

namespace {
struct LogState {
  std::mutex mu;
  std::ofstream file;
  bool echo = true;
  LogLevel consoleLevel = LogLevel::Info;
  std::vector<LogCapture*> captures;
};
LogState& State() {
  // Made on the first call, so a log call from another static's constructor finds it ready.
  static LogState s;
  return s;
}

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "INFO";
}

// A channel at half strength or more counts as on, so orange and gold read as yellow, grey as
// white and navy as blue.
int AnsiColour(const Color& c) {
  // Red adds 1, green 2 and blue 4 to the base 30: orange (1, 0.65, 0) gives 1 + 2 = 3, so code
  // 33, yellow.
  int bits = (c.r >= 0.5f ? 1 : 0) | (c.g >= 0.5f ? 2 : 0) | (c.b >= 0.5f ? 4 : 0);
  return 30 + bits;
}
}  // namespace

std::string Debug::ToAnsi(std::string_view s) {
  std::string out;
  RichStyleState state;
  for (const RichToken& t : TokenizeRichText(s)) {
    if (t.kind == RichToken::Kind::Text) {
      out += t.text;
      continue;
    }
    // Applied before any escape is written, so that on a closing tag the state holds just what is
    // still open.
    state.Apply(t);
    if (t.kind == RichToken::Kind::Open) {
      if (t.tag == RichTag::Bold) out += "\033[1m";
      if (t.tag == RichTag::Italic) out += "\033[3m";
      if (t.tag == RichTag::Color) out += "\033[" + std::to_string(AnsiColour(t.color)) + "m";
      continue;
    }
    // A terminal cannot pop one attribute: reset, then put back what is still open.
    if (t.tag == RichTag::Size) continue;
    // Closing a red span inside bold text writes the reset and then bold again, with no colour as
    // the stack is empty.
    out += "\033[0m";
    if (state.bold > 0) out += "\033[1m";
    if (state.italic > 0) out += "\033[3m";
    if (!state.colors.empty()) out += "\033[" + std::to_string(AnsiColour(state.colors.back())) + "m";
  }
  return out;
}

std::string Debug::StripRichText(std::string_view s) { return RichTextPlain(s); }

void Debug::Write(LogLevel level, std::string_view message) {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  // The state lock is held while Add takes the capture's own, so code holding a capture's mu_ must
  // not log, or the two locks could deadlock.
  for (LogCapture* c : st.captures) c->Add(level, message);
  if (st.file.is_open()) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    st.file << buf << " [" << LevelName(level) << "] " << message << '\n';
    // Flushed line by line, so that a crash right after a message does not lose it in the stream's
    // buffer.
    st.file.flush();
  }
  if (st.echo && level >= st.consoleLevel) {
    // Asked once per process; redirecting standard error later does not change the choice.
    static const bool tty = isatty(fileno(stderr));
    // The added reset ends any style the message left open.
    std::string text = tty ? ToAnsi(message) + "\033[0m" : StripRichText(message);
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
  }
}

void Debug::Log(std::string_view m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(std::string_view m) { Write(LogLevel::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogLevel::Error, m); }

void Debug::SetLogFile(const std::string& path) {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  if (st.file.is_open()) st.file.close();
  // If the open fails, is_open() stays false and Write skips the file.
  st.file.open(path, std::ios::app);
}

void Debug::CloseLogFile() {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  if (st.file.is_open()) st.file.close();
}

void Debug::SetConsoleEcho(bool on) {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  st.echo = on;
}

void Debug::SetConsoleLevel(LogLevel level) {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  st.consoleLevel = level;
}

LogCapture::LogCapture() {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  st.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  // Needs the state lock, so no Write can still be adding to this capture when its members are
  // destroyed.
  st.captures.erase(std::remove(st.captures.begin(), st.captures.end(), this), st.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(mu_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mu_);
  // Returns a copy, so the caller can walk it while other threads go on logging.
  return lines_;
}

namespace {
// Tests ask this of the whole log every frame of a long drive: only a line that may hold a tag
// is stripped first (stripping every line each time made those waits quadratic in the log).
bool PlainLineHas(const std::string& text, std::string_view fragment) {
  if (text.find('<') == std::string::npos) return text.find(fragment) != std::string::npos;
  return Debug::StripRichText(text).find(fragment) != std::string::npos;
}
}  // namespace

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& l : lines_)
    if (PlainLineHas(l.text, fragment)) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& l : lines_)
    if (l.level == level && PlainLineHas(l.text, fragment)) return true;
  return false;
}

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mu_);
  int n = 0;
  // Counts lines, not occurrences: a line that holds the fragment twice adds one.
  for (auto& l : lines_)
    if (PlainLineHas(l.text, fragment)) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  lines_.clear();
}

std::string LogCapture::Dump() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::string out;
  // The text keeps its tags here, unlike in the searches above.
  for (auto& l : lines_) out += std::string("[") + LevelName(l.level) + "] " + l.text + "\n";
  return out;
}

}  // namespace engine
