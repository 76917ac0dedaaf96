// The ad network: start-up, the ad profile, and what tests and tools need to drive it.
// State is per engine (an Engine service made on first use); every ad, banner and report
// belongs to the engine that was current when it was made. Call these on the main thread or
// from inside a report. Behaviour and threading: src/sdk/ads/README.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdProfile.h"
#include "sdk/ads/AdTypes.h"

namespace adnetwork {

// Object paths of what the network puts on screen (a persistent canvas above every other).
inline constexpr std::string_view kAdCanvasPath = "AdCanvas";
inline constexpr std::string_view kFullScreenAdPath = "AdCanvas/FullScreenAd";
inline constexpr std::string_view kCloseButtonPath = "AdCanvas/FullScreenAd/CloseButton";
inline constexpr std::string_view kAdContentPath = "AdCanvas/FullScreenAd/Content";
inline constexpr std::string_view kCountdownPath = "AdCanvas/FullScreenAd/Countdown";
inline constexpr int kAdCanvasSortingOrder = 30000;

// One load the game asked for, in order (full-screen loads and banner LoadAd calls).
struct LoadRequestRecord {
  AdFormat format = AdFormat::Banner;
  std::string adUnitId;
  bool operator==(const LoadRequestRecord&) const = default;
};

class AdNetwork {
 public:
  // Starts the network. `completion` runs once per call on the report thread, after the
  // profile's initialisation delay (at most kInitializationTimeoutSeconds): it always comes.
  static void Initialize(std::function<void(const InitializationStatus&)> completion);
  // True once an initialisation has completed (set just before its completion runs).
  static bool IsInitialized();

  // --- Profile (what fills, how long it takes, how a shown ad ends) ---
  // Loads asked for from now on use it; ads already loaded keep the settings they loaded with.
  static void SetProfile(AdProfile profile);
  static AdProfile Profile();

  // --- State ---
  // The unit id of the full-screen ad on screen (opened, not yet closed), or empty.
  static std::string ShowingAdUnitId();
  // Every load asked for since the engine started or the last ClearLoadRequests.
  static std::vector<LoadRequestRecord> LoadRequests();
  static void ClearLoadRequests();

  // --- Delivery (tests) ---
  // Blocks until every report handed to the report thread so far has been delivered. Reports
  // fall due in the frame loop; so: Step, then Flush. Returns at once on the report thread.
  static void Flush();
  // On: each frame waits, at its end, for the reports it handed over, so a report that falls
  // due in frame N has run (on the report thread) before Step returns, and what it dispatches
  // runs at the start of frame N+1. Off (the default): reports run concurrently.
  static void SetLockstep(bool on);
};

}  // namespace adnetwork
