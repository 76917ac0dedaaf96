#include "engine/core/Debug.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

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

// Turns <color=...> and <b> into terminal colour codes.
std::string ToAnsi(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        std::string_view tag = s.substr(i + 1, end - i - 1);
        if (tag.rfind("color=", 0) == 0) {
          std::string_view c = tag.substr(6);
          if (!c.empty() && (c.front() == '"' || c.front() == '\'')) c = c.substr(1, c.size() >= 2 ? c.size() - 2 : 0);
          const char* code = "\033[37m";
          if (c == "red" || c.rfind("#f", 0) == 0 || c.rfind("#F", 0) == 0) code = "\033[31m";
          if (c == "green" || c == "lime") code = "\033[32m";
          if (c == "yellow" || c == "orange") code = "\033[33m";
          if (c == "cyan" || c == "aqua") code = "\033[36m";
          if (c == "blue") code = "\033[34m";
          out += code;
          i = end + 1;
          continue;
        }
        if (tag == "/color" || tag == "/b" || tag == "/i" || tag.rfind("/size", 0) == 0) {
          out += "\033[0m";
          i = end + 1;
          continue;
        }
        if (tag == "b") { out += "\033[1m"; i = end + 1; continue; }
        if (tag == "i" || tag.rfind("size=", 0) == 0) { i = end + 1; continue; }
      }
    }
    out += s[i++];
  }
  return out;
}
}  // namespace

std::string Debug::StripRichText(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        std::string_view tag = s.substr(i + 1, end - i - 1);
        if (!tag.empty() && tag.front() == '/') tag = tag.substr(1);
        if (tag.rfind("color", 0) == 0 || tag == "b" || tag == "i" || tag.rfind("size", 0) == 0) {
          i = end + 1;
          continue;
        }
      }
    }
    out += s[i++];
  }
  return out;
}

void Debug::Write(LogLevel level, std::string_view message) {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mu);
  for (LogCapture* c : st.captures) c->Add(level, message);
  if (st.file.is_open()) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    st.file << buf << " [" << LevelName(level) << "] " << message << '\n';
    st.file.flush();
  }
  if (st.echo && level >= st.consoleLevel) {
    static const bool tty = isatty(fileno(stderr));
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
  st.captures.erase(std::remove(st.captures.begin(), st.captures.end(), this), st.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(mu_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& l : lines_)
    if (l.level == level && Debug::StripRichText(l.text).find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mu_);
  int n = 0;
  for (auto& l : lines_)
    if (Debug::StripRichText(l.text).find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  lines_.clear();
}

std::string LogCapture::Dump() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::string out;
  for (auto& l : lines_) out += std::string("[") + LevelName(l.level) + "] " + l.text + "\n";
  return out;
}

}  // namespace engine
