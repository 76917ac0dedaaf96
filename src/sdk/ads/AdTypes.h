// The plain values the ad network hands to the game: requests, errors, response information,
// paid values, rewards, adapter states, banner sizes and positions. All are copyable values,
// safe to keep and to pass between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace adnetwork {

// What a load asks for. The network targets nothing, so a request carries no fields yet; the
// type exists so that every load takes "a new, empty request" as the game's code expects.
struct AdRequest {};

// An error of the network: a load that failed, or a full-screen ad that could not be shown.
struct AdError {
  std::int32_t code = 0;
  std::string message;
  std::string domain;  // kErrorDomain for the network's own errors
  bool operator==(const AdError&) const = default;
};

// The domain of every error the network makes up itself (a profile may name another).
inline constexpr std::string_view kErrorDomain = "trainsim.ads";

// Load error codes.
inline constexpr std::int32_t kErrorInternal = 0;
inline constexpr std::int32_t kErrorInvalidRequest = 1;  // an empty ad unit id
inline constexpr std::int32_t kErrorNetwork = 2;
inline constexpr std::int32_t kErrorNoFill = 3;          // "No fill."
// Show error codes (OnAdFullScreenContentFailed).
inline constexpr std::int32_t kShowErrorAdReused = 1;         // shown once already
inline constexpr std::int32_t kShowErrorNotReady = 2;         // destroyed, or CanShowAd() false
inline constexpr std::int32_t kShowErrorAnotherAdShowing = 4; // one full-screen ad at a time

// One mediation adapter's part in a load: its class name, how long it took, and its error
// when it did not fill.
struct AdapterResponseInfo {
  std::string adapterClassName;
  std::int64_t latencyMillis = 0;
  std::optional<AdError> adError;
  bool operator==(const AdapterResponseInfo&) const = default;
};

// What the network reports about one load, for a loaded ad and for a load error alike.
struct ResponseInfo {
  std::string responseId;
  // Every adapter asked, in the order the network asked them.
  std::vector<AdapterResponseInfo> adapterResponses;
  // The adapter whose ad was loaded; none when the load failed.
  std::optional<AdapterResponseInfo> loadedAdapterResponse;
};

// A failed load: the error and the load's response information.
struct LoadAdError : AdError {
  std::optional<ResponseInfo> responseInfo;
};

// The value an impression earned (OnAdPaid). `value` is in micros of the currency.
struct AdValue {
  std::int64_t value = 0;
  std::string currencyCode;
  bool operator==(const AdValue&) const = default;
};

// What a rewarded ad grants when its countdown ends.
struct Reward {
  std::string type;
  double amount = 0;
  bool operator==(const Reward&) const = default;
};

// --- Initialisation ---
enum class AdapterState { NotReady, Ready };
// "NotReady" / "Ready", as the game prints them.
std::string_view ToString(AdapterState state);

struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
  int latencyMillis = 0;
};

// The initialisation report: every mediation adapter by name, in the order the network
// started them.
struct InitializationStatus {
  std::vector<std::pair<std::string, AdapterStatus>> adapterStatusMap;
};

// --- Banners ---
// Where a banner sits on the screen. Printed by name ("TopLeft").
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
std::string_view ToString(AdPosition position);

// A banner's size in density-independent units (dp). A dp is the screen's shorter side / 360
// pixels, as on a phone whose short side is 360 dp (3 pixels on a 1920x1080 screen).
class AdSize {
 public:
  enum class Type { Standard, MediumRectangle, AnchoredAdaptive };

  static constexpr int FullWidth = -1;
  // 320x50 dp.
  static AdSize Banner();
  // 300x250 dp.
  static AdSize MediumRectangle();
  // As wide as asked (FullWidth: the whole screen) with a height for the current orientation:
  // 15% of the width in portrait, 15% of the screen's height in landscape, kept within
  // 50..90 dp.
  static AdSize AnchoredAdaptive(int widthDp = FullWidth);

  Type type() const { return type_; }
  int width() const { return width_; }    // dp
  int height() const { return height_; }  // dp
  // "Banner", "MediumRectangle", "AnchoredAdaptive".
  std::string_view name() const;
  bool operator==(const AdSize&) const = default;

  // Screen pixels per dp for the current Screen.
  static float Density();

 private:
  AdSize(Type type, int width, int height) : type_(type), width_(width), height_(height) {}
  Type type_;
  int width_;
  int height_;
};

// The kind of a full-screen ad; its label is what the ad's screen shows ("Rewarded ad").
enum class AdFormat { Rewarded, Interstitial, AppOpen, Banner };
std::string_view ToString(AdFormat format);   // "Rewarded", "Interstitial", "AppOpen", "Banner"
std::string_view LabelOf(AdFormat format);    // "Rewarded ad", "Interstitial ad", ...

}  // namespace adnetwork
