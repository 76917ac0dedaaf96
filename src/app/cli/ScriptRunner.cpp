/*
 * Reads timed text lines into a list of commands sorted by time, then plays them against the
 * running engine from a hook at the start of each frame. A syntax error refuses the whole script
 * before anything runs, whereas a command that cannot act during play is logged and recorded, and
 * the run goes on. A cursor into the sorted list marks the next command, so each is performed
 * once. Key and pointer commands feed the input state directly; presses and slider moves find
 * their object by path and go through the EventSystem, whose warnings become the failure reasons.
 */
#include "app/cli/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace app {

using engine::KeyCode;

namespace {

// Verbs, key names and states are compared in this form; object paths keep their case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // The result is a view into the caller's text, which must outlive it. Carriage returns count as
  // space, so files with Windows line ends parse the same way.
  return s;
}

// Splits off the first whitespace-separated word.
std::string_view NextWord(std::string_view& rest) {
  // An empty `rest` gives an empty word, which callers take as a missing argument.
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
  std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// Splits off the last whitespace-separated word.
std::string_view LastWord(std::string_view& rest) {
  // Working from the end lets the part before the word hold spaces: "Canvas/Main Panel/Throttle
  // 60" gives "60" and leaves the full path.
  rest = Trim(rest);
  size_t start = rest.size();
  while (start > 0 && !std::isspace(static_cast<unsigned char>(rest[start - 1]))) --start;
  std::string_view word = rest.substr(start);
  rest = Trim(rest.substr(0, start));
  return word;
}

bool ParseNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  // from_chars for floating point does not take a leading '+'.
  if (s.front() == '+') s.remove_prefix(1);
  // The whole word must be used up, so "2.5s" fails. from_chars accepts "inf" and "nan", hence the
  // isfinite test: an infinite time would never come due.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Declared ahead because ScriptRunner::Perform calls them before their definitions in the second
// unnamed namespace, which is the same namespace within one source file.
void PressButton(const std::string& path, std::string* reason);
void SetSlider(const std::string& path, float value, std::string* reason);

}  // namespace

KeyCode ParseKeyName(std::string_view name) {
  std::string n = Lower(name);
  // Counts on the letter codes being consecutive: "W" becomes "w", 22 places after A. The digits
  // and function keys below are computed in the same way.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
  if (n.size() == 6 && n.starts_with("alpha") && n[5] >= '0' && n[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[5] - '0'));
  // "f" alone was already taken as a letter above. "f12" gives F1 + 11, while "f13" falls through
  // to the table and ends as None.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    int f = 0;
    auto r = std::from_chars(n.data() + 1, n.data() + n.size(), f);
    if (r.ec == std::errc() && r.ptr == n.data() + n.size() && f >= 1 && f <= 12)
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (f - 1));
  }
  // Several spellings may share one code, as "esc" and "escape" do. Entries must be in lower case,
  // because the name was lowered before the search.
  static const std::pair<const char*, KeyCode> kNamed[] = {
      {"space", KeyCode::Space},           {"return", KeyCode::Return},       {"enter", KeyCode::Return},
      {"escape", KeyCode::Escape},         {"esc", KeyCode::Escape},          {"backspace", KeyCode::Backspace},
      {"tab", KeyCode::Tab},               {"up", KeyCode::UpArrow},          {"uparrow", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},        {"downarrow", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
      {"leftarrow", KeyCode::LeftArrow},   {"right", KeyCode::RightArrow},    {"rightarrow", KeyCode::RightArrow},
      {"leftshift", KeyCode::LeftShift},   {"rightshift", KeyCode::RightShift},
      {"leftcontrol", KeyCode::LeftControl}, {"rightcontrol", KeyCode::RightControl},
      {"plus", KeyCode::Plus},             {"minus", KeyCode::Minus},
  };
  for (const auto& [text, code] : kNamed)
    if (n == text) return code;
  return KeyCode::None;
}

// Parsing goes on after a bad line so that one pass reports them all. `errors` may be null; the
// result is then the only sign of failure.
std::optional<Script> ParseScript(std::string_view text, const std::string& source, std::vector<std::string>* errors) {
  Script script;
  script.source = source;
  bool ok = true;
  int lineNo = 0;
  // Captures lineNo by reference, so each message carries the line being read at that moment.
  auto fail = [&](const std::string& message) {
    ok = false;
    if (errors) errors->push_back(engine::Str(source, ":", lineNo, ": ", message));
  };

  size_t pos = 0;
  // The <= together with the jump to size + 1 handles the last line with or without a newline. For
  // "a\n" the size is 2: the first pass leaves pos at 2, a second reads an empty line, and pos 3
  // ends the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    std::string_view line = Trim(raw);
    // A # starts a comment only at the beginning of a line; after a command it counts as part of
    // the arguments.
    if (line.empty() || line.front() == '#') continue;

    ScriptCommand c;
    c.line = lineNo;
    c.text = std::string(line);
    std::string_view rest = line;
    std::string_view timeWord = NextWord(rest);
    // Without a valid time the rest of the line is not looked at, so such a line gives one
    // message.
    if (!ParseNumber(timeWord, c.time) || c.time < 0) {
      fail("'" + std::string(timeWord) + "' is not a time in seconds (0 or more)");
      continue;
    }
    std::string verb = Lower(NextWord(rest));

    if (verb == "press") {
      c.action = ScriptAction::Press;
      // All of the remaining text is the path, so object names may contain spaces.
      c.path = std::string(rest);
      if (c.path.empty()) fail("press needs an object path, e.g. 'press Canvas/Controls/PantographButton'");
    } else if (verb == "slider") {
      c.action = ScriptAction::Slider;
      // The value is taken from the end, since the path may contain spaces. With a single word
      // after the verb, that word is taken as the value and the empty path is refused.
      std::string_view valueWord = LastWord(rest);
      double v = 0;
      if (rest.empty() || !ParseNumber(valueWord, v)) {
        fail("slider needs an object path and a value, e.g. 'slider Canvas/Controls/Throttle 60'");
      } else {
        c.path = std::string(rest);
        c.value = static_cast<float>(v);
      }
    } else if (verb == "key") {
      c.action = ScriptAction::Key;
      std::string_view keyWord = NextWord(rest);
      std::string state = Lower(NextWord(rest));
      c.key = ParseKeyName(keyWord);
      if (keyWord.empty()) {
        fail("key needs a key name and down or up, e.g. 'key W down'");
      } else if (c.key == KeyCode::None) {
        fail("unknown key '" + std::string(keyWord) + "'");
      } else if ((state != "down" && state != "up") || !rest.empty()) {
        fail("key " + std::string(keyWord) + " needs down or up");
      }
      c.down = state == "down";
    } else if (verb == "pointer") {
      c.action = ScriptAction::Pointer;
      double x = 0, y = 0;
      bool xy = ParseNumber(NextWord(rest), x);
      // The call stands to the left of && so that Y is taken off `rest` even when X was bad;
      // otherwise Y would be read as the motion.
      xy = ParseNumber(NextWord(rest), y) && xy;
      std::string motion = Lower(NextWord(rest));
      if (!xy || !rest.empty() || (motion != "down" && motion != "move" && motion != "up")) {
        fail("pointer needs X Y and down, move or up, e.g. 'pointer 960 540 down'");
      }
      c.point = {static_cast<float>(x), static_cast<float>(y)};
      // A wrong word also ends up as Up here, but its line has already failed, so the command
      // never leaves this function.
      c.motion = motion == "down" ? PointerMotion::Down : motion == "move" ? PointerMotion::Move : PointerMotion::Up;
    } else if (verb == "quit") {
      c.action = ScriptAction::Quit;
      if (!rest.empty()) fail("quit takes nothing after it");
    } else if (verb.empty()) {
      fail("a time needs a command after it (press, slider, key, pointer or quit)");
    } else {
      fail("unknown command '" + verb + "' (expected press, slider, key, pointer or quit)");
    }
    // Commands with errors are stored too; the list is dropped as a whole below.
    script.commands.push_back(std::move(c));
  }
  if (!ok) return std::nullopt;
  // Advance stops at the first command that is not yet due, so an unsorted list would hold back
  // earlier commands written further down. The stable sort keeps lines with equal times in file
  // order.
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& file, std::vector<std::string>* errors) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // Opening a directory as a stream can succeed on some platforms, so it is tested separately. The
  // error_code overload keeps that test from throwing.
  if (!in || std::filesystem::is_directory(file, ec)) {
    if (errors) errors->push_back(file.string() + ": cannot read the script file");
    return std::nullopt;
  }
  // Read in pieces up to one byte past the cap, which tells a file at the cap from a larger one.
  std::string text;
  char chunk[1 << 16];
  // The last, partial read sets the fail state but still delivers bytes, so the loop goes by
  // gcount. A file of exactly 16 MiB fills 256 chunks of 64 KiB and gets one more read, which
  // returns 0; any further byte takes the text over the cap.
  while (text.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<size_t>(in.gcount()));
  // Reaching the end of the file does not set bad(), so this catches only real read errors.
  if (in.bad()) {
    if (errors) errors->push_back(file.string() + ": cannot read the script file");
    return std::nullopt;
  }
  if (text.size() > kMaxScriptBytes) {
    if (errors)
      errors->push_back(engine::Str(file.string(), ": the script is larger than ", kMaxScriptBytes >> 20,
                                    " MiB; split it or shorten it"));
    return std::nullopt;
  }
  return ParseScript(text, file.string(), errors);
}

// Needs a current engine. The clock starts here, so script times count from construction and not
// from the start of the process.
ScriptRunner::ScriptRunner(Script script) : script_(std::move(script)) {
  startTime_ = engine::Time::UnscaledTime();
  hook_ = engine::Engine::Current().AddHook(engine::FramePhase::FrameStart, [this] {
    Advance(engine::Time::UnscaledTime() - startTime_);
  });
}

ScriptRunner::~ScriptRunner() {
  // The hook holds `this`, so it must not outlive the runner; if the engine has gone first, there
  // is nothing to remove.
  if (hook_ >= 0 && engine::Engine::HasCurrent()) engine::Engine::Current().RemoveHook(hook_);
}

// The commands are sorted, so the last one has the latest time.
double ScriptRunner::lastTime() const { return script_.commands.empty() ? 0 : script_.commands.back().time; }

void ScriptRunner::Advance(double elapsed) {
  // Steps of 0.02 s add up to a hair under the written time (2.4999999 for 2.5).
  constexpr double kSlack = 1e-6;
  // Everything due is performed in one frame, so a long frame skips no lines. At 2.4999999 the
  // slack carries the sum past 2.5 and the line runs now rather than a frame late.
  while (next_ < script_.commands.size() && script_.commands[next_].time <= elapsed + kSlack) {
    // The cursor moves on before the command acts, so a nested call to Advance would not repeat
    // it.
    const ScriptCommand& c = script_.commands[next_++];
    Perform(c);
  }
}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& reason) {
  // Gives, for example, "demo.txt:3: 2.5 press Canvas/A: reason", with the command as it was
  // written.
  std::string message = engine::Str(script_.source, ":", c.line, ": ", c.text, ": ", reason);
  engine::Debug::LogWarning("[Script] " + message);
  failures_.push_back(std::move(message));
}

void ScriptRunner::Perform(const ScriptCommand& c) {
  // Stays empty on success. Only presses and slider moves fill it, so the other actions are never
  // recorded as failures.
  std::string reason;
  switch (c.action) {
    case ScriptAction::Press:
      PressButton(c.path, &reason);
      break;
    case ScriptAction::Slider:
      SetSlider(c.path, c.value, &reason);
      break;
    case ScriptAction::Key:
      // The key stays in this state until another line changes it; a down needs its own up.
      engine::Input::SetKey(c.key, c.down);
      break;
    case ScriptAction::Pointer: {
      // One finger of the script's own: one pointer line makes one press, and a player's mouse
      // or touches in a window press with other fingers.
      engine::Input::FeedTouch(kScriptFinger, c.point, c.motion != PointerMotion::Up);
      break;
    }
    case ScriptAction::Quit:
      // This only asks for the end: other lines due in the same frame are still performed after
      // it.
      quit_ = true;
      engine::Debug::Log(engine::Str("[Script] quit at ", c.time, " s (", script_.source, ":", c.line, ")"));
      engine::Engine::Current().RequestQuit();
      break;
  }
  if (!reason.empty()) Fail(c, reason);
}

namespace {

// The EventSystem says why a press did not land (missing, covered, not interactable); the
// script's report repeats its words.
std::string LastWarning(const engine::LogCapture& capture, const std::string& fallback) {
  // Searches from the newest line back, because the last warning is the one closest to the
  // refusal. Info lines are passed over.
  auto lines = capture.Lines();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->level != engine::LogLevel::Info) return it->text;
  return fallback;
}

// A control that a scroll view has moved out of its viewport is not drawn there, so a player
// cannot touch it, though it may still be on screen and uncovered: the press is refused like
// any press on an object out of sight. Empty when `point`, where the press lands, is inside
// every viewport.
std::string ScrolledOutOfView(const std::string& path, std::optional<engine::Vector2> point) {
  engine::GameObject* go = engine::GameObject::Find(path);
  // A missing object or point is no scrolling matter; the empty answer leaves it to the caller's
  // own steps to report.
  if (!go || !point) return "";
  if (engine::ScrollRect* scroll = engine::ScrollRect::HidingViewAt(go->transform(), *point))
    return "\"" + path + "\" is off screen: scrolled out of the view of \"" + scroll->transform()->path() + "\"";
  return "";
}

void PressButton(const std::string& path, std::string* reason) {
  // Checked before the press, so a hidden button receives no event at all.
  if (std::string hidden = ScrolledOutOfView(path, engine::EventSystem::ScreenPointOf(path)); !hidden.empty()) {
    *reason = hidden;
    return;
  }
  // Opened just before the press, so that LastWarning cannot pick up a message from earlier in the
  // frame.
  engine::LogCapture capture;
  if (!engine::EventSystem::Press(path)) *reason = LastWarning(capture, "the press did not reach " + path);
}

// A player sets a slider by pressing it and dragging to the value; the script does the same,
// so a covered or disabled slider stays put. The drag lands within a pixel of the value, and
// the value is then made exact.
void SetSlider(const std::string& path, float value, std::string* reason) {
  // A missing object and an object without a Slider are reported alike.
  engine::GameObject* go = engine::GameObject::Find(path);
  engine::Slider* slider = go ? go->GetComponent<engine::Slider>() : nullptr;
  if (!slider) {
    *reason = "no active slider at " + path;
    return;
  }
  float lo = slider->minValue(), hi = slider->maxValue();
  // On a slider from 0 to 100, 60 gives t = 0.6. Values outside the range are clamped to an end,
  // and a range without width gives 0 instead of a division by zero.
  float t = hi > lo ? engine::Mathf::Clamp01((value - lo) / (hi - lo)) : 0.0f;
  using Dir = engine::Slider::Direction;
  // These directions have their minimum at the far end, so 0.6 along the values is 0.4 along the
  // rectangle.
  if (slider->direction == Dir::RightToLeft || slider->direction == Dir::TopToBottom) t = 1 - t;
  bool horizontal = slider->direction == Dir::LeftToRight || slider->direction == Dir::RightToLeft;
  // The other axis stays at 0.5, in the middle of the slider's thickness.
  auto point = engine::EventSystem::ScreenPointOf(path, horizontal ? engine::Vector2{t, 0.5f} : engine::Vector2{0.5f, t});
  if (std::string hidden = ScrolledOutOfView(path, point); !hidden.empty()) {
    *reason = hidden;
    return;
  }
  engine::LogCapture capture;
  // Without a screen point no press is sent. Once PressDown has succeeded, the release below must
  // follow, or the script's slider pointer would stay down.
  if (!point || !engine::EventSystem::PressDown(path, kScriptSliderPointer)) {
    *reason = LastWarning(capture, "the press did not reach " + path);
    return;
  }
  engine::EventSystem::PointerUp(kScriptSliderPointer, *point);
  // Handlers run by the press may have disabled the slider, and setting the value regardless would
  // do what a player could not.
  if (!slider->IsInteractable()) {
    *reason = "the slider stopped taking input during the press";
    return;
  }
  slider->SetValue(value);
  // Reported as a failure although the slider did move; the message reads back the value it ended
  // up with.
  if (value < lo || value > hi) *reason = engine::Str("value ", value, " is outside ", lo, "..", hi, "; set to ", slider->value());
}

}  // namespace

}  // namespace app
