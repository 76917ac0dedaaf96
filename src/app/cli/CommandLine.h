// The trainsim command line: what was asked for, parsed apart from running it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The longest --seconds or --at: a week.
inline constexpr double kMaxRunSeconds = 604800;

// Exit codes of RunTrainsim (listed in UsageText).
inline constexpr int kExitOk = 0;
inline constexpr int kExitIncomplete = 1;  // ran, but could not do all it was asked
inline constexpr int kExitRefused = 2;     // refused what it was asked before driving
inline constexpr int kExitSignalBase = 128;  // + the signal that ended the run

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string dataDir;         // --data-dir DIR
  std::string assetsDir;       // --assets DIR (the shipped assets folder)
  bool headless = false;       // --headless: stepped, no window
  std::optional<double> seconds;  // --seconds N: stop after N simulated seconds
  std::string screenshotFile;   // --screenshot FILE: a PNG of the frame at --at seconds
  double screenshotAt = 0;      // --at SECONDS (with --screenshot)
  std::optional<unsigned long long> seed;  // --seed N (any value, 0 included, repeats its run)
  std::string server;          // --server URL: the maker's server (default: in-process local server)
  std::string configFile;      // --config FILE
  std::string scriptFile;      // --script FILE: timed input (assets/scripts/README.md)
  std::string adProfileFile;   // --ad-profile FILE: how the ad network answers (src/sdk/ads/README.md)
  bool consentRequired = false;  // --consent-required: the consent stand-in asks, as where the law requires it
  std::string route;           // --route NAME: start this route scene directly
  std::string train;           // --train LOCO,COACH,EOG,COUNT (with --route)
  std::string weather;         // --weather NAME: a shipped weather preset (with --route)
  bool customMode = false;     // --custom-mode: the route scene builds the custom-mode train
  std::string livery;          // --livery NAME: a downloaded locomotive livery (with --custom-mode)
  std::optional<int> mission;  // --mission N: the route scene starts mission N (with --route)
  // Subcommand "serve": run the local content server only.
  bool serve = false;
  int port = 0;                // --port N (serve)
  std::string contentDir;      // --content DIR (serve)
};

// Parses argv (without the program name). On a bad option returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error);

std::string UsageText();

// Runs the game as the command line asks; returns the process exit code.
int RunTrainsim(const std::vector<std::string>& args);

}  // namespace app
