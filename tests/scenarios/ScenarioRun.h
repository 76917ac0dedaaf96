// How the scenario tests run the game: shipped scripts in the test's own engine from its boot
// scene, or the whole game from its command line, and waits whose frames are paced so that the
// boot's loopback requests (ad-unit ids, switches, the connection probe) answer within about as
// many frames as in a real run.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace scenario {

// Steps `eng` until `done` holds, at most `seconds` of game time, sleeping 0.2 ms a frame.
bool PacedUntil(engine::Engine& eng, const std::function<bool()>& done, double seconds);

// assets/scripts/<name> of this checkout.
std::filesystem::path ShippedScript(const std::string& name);

struct ScriptOutcome {
  bool ended = false;                 // the quit line was reached
  std::vector<std::string> failures;  // lines that did not act (or why the script did not load)
  std::string Why() const { return failures.empty() ? "" : failures.front(); }
};

// Runs the shipped script `name` in `eng`, from the scene the caller loaded, with paced frames
// until its quit line or `seconds` of game time.
ScriptOutcome RunShippedScript(engine::Engine& eng, const std::string& name, double seconds);

// The config the scripts' headers name: the campaign server pointed away from the menus.
std::vector<std::string> CampaignPointedAway();

// `trainsim --headless --data-dir DIR --assets <checkout's> OPTIONS... --script SCRIPT` in this
// process, as a player starts the game; its exit code.
int RunGame(const std::filesystem::path& dataDir, const std::filesystem::path& script,
            const std::vector<std::string>& options = {});

}  // namespace scenario
