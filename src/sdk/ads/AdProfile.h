// The ad profile: what the network fills, how long it takes, and how a shown ad ends, per ad
// unit id. The JSON format is described, with an example, in src/sdk/ads/README.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/ads/AdTypes.h"

namespace adnetwork {

// One adapter of a unit's response information.
struct AdapterSetting {
  std::string name;
  std::int64_t latencyMillis = 0;
  std::optional<AdError> error;  // the adapter did not fill
};

// How one ad unit answers. Seconds are of unscaled engine time (ads run while the game pauses).
struct UnitSettings {
  // --- Load ---
  bool fill = true;                     // false: the load fails with "No fill." (code 3)
  std::optional<AdError> loadError;     // set: the load fails with this error, whatever `fill` says
  bool emptyAnswer = false;             // the load answers with neither an ad nor an error
  double loadDelaySeconds = 0.5;
  // The response information's adapters; none: one adapter, "StandInAdapter", taking the delay.
  std::optional<std::vector<AdapterSetting>> adapters;
  // --- Show (full-screen formats) ---
  bool canShowAd = true;                // CanShowAd() of a loaded ad
  std::optional<AdError> showError;     // set: Show fails with this error
  double countdownSeconds = 5;          // the close button appears (and a reward is earned) then
  std::optional<double> closeAfterSeconds = 10.0;  // none: stays until its close button is pressed
  bool reward = true;                   // a rewarded ad earns its reward when the countdown ends
  std::string rewardType = "Reward";
  double rewardAmount = 1;
  bool pauseApp = false;                // focus lost and app paused while the ad is on screen
  // --- Paid value of every impression ---
  std::int64_t paidValueMicros = 1000;
  std::string currencyCode = "USD";
};

struct InitializationSettings {
  // Clamped to kInitializationTimeoutSeconds: initialisation always completes.
  double delaySeconds = 0.1;
  std::vector<std::pair<std::string, AdapterStatus>> adapters;
};

// Past this the initialisation completes anyway, with every adapter NotReady ("Timeout.").
inline constexpr double kInitializationTimeoutSeconds = 30;

struct AdProfile {
  InitializationSettings initialization;
  UnitSettings defaults;                      // for every unit not listed
  std::map<std::string, UnitSettings> units;  // by ad unit id (defaults merged in)

  // The settings of a unit: its own entry, else the defaults.
  const UnitSettings& ForUnit(const std::string& adUnitId) const;
  // Every unit fills after half a second; a shown ad closes after 10 s, its close button
  // appears after 5 s; one adapter, ready at once.
  static AdProfile Default();
};

// Reads a profile document. `sourceName` (the file) begins every error message, which names the
// member at fault ("units.rewarded-high.loadDelaySeconds"). Unknown members are refused.
std::optional<AdProfile> ParseAdProfile(std::string_view jsonText, const std::string& sourceName,
                                        std::string* error);
// Reads a profile file; on failure sets `error` (naming the file) and returns nothing.
std::optional<AdProfile> ReadAdProfileFile(const std::filesystem::path& path, std::string* error);
// Reads a profile file and installs it in the current engine's network (AdNetwork::SetProfile).
// On failure logs nothing, keeps the installed profile, sets `error` and returns false.
bool LoadAdProfileFile(const std::filesystem::path& path, std::string* error);

}  // namespace adnetwork
