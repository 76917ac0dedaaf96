// Scripted input: a text file of timed lines that drives the running game without a person
// (headless runs, demos, scenario tests). The line format is documented in
// assets/scripts/README.md:
//
//   2.5  press Canvas/Controls/PantographButton  click a button by its object path
//   4    slider Canvas/Controls/Throttle 60    set a slider's value
//   10   key W down                            hold a key (up releases it)
//   12   pointer 960 540 down                  press, move or release the script's finger
//   300  quit                                  end the run
//
// Times are seconds of unscaled time since the runner started, so a paused game still takes
// its next line. A script has pointer ids of its own (kScriptFinger, kScriptSliderPointer),
// which no front end hands out, so a script and a player in a window never take over each
// other's presses. Presses and slider moves go through the UI's EventSystem, so a covered or
// non-interactable control does not react, as it would not for a player.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace app {

enum class ScriptAction { Press, Slider, Key, Pointer, Quit };
enum class PointerMotion { Down, Move, Up };

struct ScriptCommand {
  double time = 0;  // seconds since the runner started
  ScriptAction action = ScriptAction::Quit;
  std::string path;  // Press, Slider: the object path ("Canvas/Controls/Throttle")
  float value = 0;   // Slider
  engine::KeyCode key = engine::KeyCode::None;
  bool down = false;  // Key
  engine::Vector2 point;  // Pointer: screen pixels, origin bottom-left
  PointerMotion motion = PointerMotion::Down;
  int line = 0;       // 1-based line in the source, for messages
  std::string text;   // the line as written, for messages
};

struct Script {
  std::string source;  // file name, for messages
  std::vector<ScriptCommand> commands;  // in time order (lines with equal times keep file order)
};

// Parses a script. Every bad line is reported as "SOURCE:LINE: what is wrong" in `errors`; a
// script with any bad line is refused as a whole (nullopt), so a typo never runs half a drive.
std::optional<Script> ParseScript(std::string_view text, const std::string& source, std::vector<std::string>* errors);
// Reads and parses a file; an unreadable file, or one larger than kMaxScriptBytes, is one error
// naming it (nothing past the cap is read, so an endless stream is refused too).
std::optional<Script> LoadScript(const std::filesystem::path& file, std::vector<std::string>* errors);
// The finger of `pointer` lines, and the pointer a `slider` line presses with. The window's
// mouse is finger 0, real touches 1 to 97 and the shortcuts 1000 and up (src/app/desktop/README.md).
inline constexpr int kScriptFinger = 200;
inline constexpr int kScriptSliderPointer = 201;
// Scripts are read whole; a drive with a line for every frame of an hour stays well under this.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Key names as scripts write them: letters, digits, Space, Return, Escape, Up, LeftShift, F1...
// (case-insensitive). KeyCode::None for an unknown name.
engine::KeyCode ParseKeyName(std::string_view name);

// Plays a script on the current engine: hooks the start of each frame and performs every line
// whose time has come. Lives as long as the run; removes its hook when destroyed.
class ScriptRunner {
 public:
  explicit ScriptRunner(Script script);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Every line has been performed.
  bool finished() const { return next_ >= script_.commands.size(); }
  // A quit line was reached (the engine has been asked to quit as well).
  bool quitReached() const { return quit_; }
  // Lines that could not act ("press" on a missing, hidden, covered or disabled button, ...),
  // each as "SOURCE:LINE: text: reason". Also logged as warnings.
  const std::vector<std::string>& failures() const { return failures_; }
  // Seconds of the last line (0 for an empty script).
  double lastTime() const;

  // Performs the lines due at `elapsed` seconds (the frame hook calls it).
  void Advance(double elapsed);

 private:
  void Perform(const ScriptCommand& c);
  void Fail(const ScriptCommand& c, const std::string& reason);

  Script script_;
  size_t next_ = 0;
  bool quit_ = false;
  double startTime_ = 0;
  long long hook_ = -1;
  std::vector<std::string> failures_;
};

}  // namespace app
