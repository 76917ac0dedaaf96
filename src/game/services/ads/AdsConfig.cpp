/*
 * Fetches the ad switches document over HTTP, reads it strictly and copies it into the fields of
 * the surviving AdsConfig. Start runs FetchAdsData with two handlers: text that parses goes
 * through AdsModel::Parse to ApplyFetched, and a failure ends in ApplyBuiltInValues. Awake settles
 * which copy becomes Instance, and OnDestroy gives that place up. Subscribers of OnValueFetched
 * are called after the fields are filled, so they can read the new values from inside their
 * handler.
 */
#include "game/services/ads/AdsConfig.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/net/HttpRequest.h"
#include "game/core/economy/PlayerStats.h"

using namespace engine;

engine::Ref<AdsConfig> AdsConfig::Instance;
engine::Event<> AdsConfig::OnValueFetched;

namespace {

// Empties the instance and the subscriber list together, so nothing registered before a reset is
// called after it.
StaticReset resetAdsConfig("AdsConfig", [] {
  AdsConfig::Instance.reset();
  AdsConfig::OnValueFetched.Clear();
});

constexpr const char* kPrefix = "[AdsConfig] ";

// A whole number within 32 bits (1.0 counts, 1.5, "1", true and null do not).
bool ReadInt32(const nlohmann::json& v, std::int32_t* out) {
  if (v.is_number_integer()) {
    // The library's integer test is true for unsigned values too, and it stores non-negative
    // literals as unsigned. They get their own branch, compared as 64-bit before the cast:
    // 2147483647 passes, 2147483648 is refused instead of wrapping to a negative number.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
      *out = static_cast<std::int32_t>(u);
      return true;
    }
    auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) return false;
    *out = static_cast<std::int32_t>(i);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The finite test comes first and the range test guards the cast, because converting an
    // out-of-range double to an integer is undefined. 5.0 equals its floor and gives 5; 5.5 has
    // floor 5 and is refused, and so is 3e9.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
      return false;
    *out = static_cast<std::int32_t>(d);
    return true;
  }
  return false;
}

}  // namespace

// Returns a complete model or none: the first bad key ends the read and the half-filled model is
// dropped.
std::optional<AdsModel> AdsModel::Parse(const std::string& text, std::string* error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  if (!doc.is_object()) {
    if (error) *error = std::string("the document is not a JSON object but ") + doc.type_name();
    return std::nullopt;
  }
  AdsModel m;
  // Each key is paired with the address of its field in the local model, so adding a switch takes
  // a field in AdsModel, a row here and a copy in ApplyFetched.
  const std::pair<const char*, std::int32_t*> keys[] = {
      {"BannerState", &m.BannerState},
      {"M_Rect_State", &m.M_Rect_State},
      {"M_Rect_Loading_State", &m.M_Rect_Loading_State},
      {"AppOpenState", &m.AppOpenState},
      {"appOpenAdSessionLimit", &m.appOpenAdSessionLimit},
      {"AdWaitTime", &m.AdWaitTime},
      {"EnableIntersFirstSession", &m.EnableIntersFirstSession},
      {"FirstSessionAdInSec", &m.FirstSessionAdInSec},
      {"EnableIntersSecondSession", &m.EnableIntersSecondSession},
      {"SecondSessionAdInSec", &m.SecondSessionAdInSec},
      {"ShowInterstitialAdOnLaunch", &m.ShowInterstitialAdOnLaunch},
      {"EnableLog", &m.EnableLog},
  };
  for (const auto& [key, field] : keys) {
    auto it = doc.find(key);
    // The field keeps its 0 here. A document of {"AdWaitTime": 7} therefore reads as 7 with zeros
    // elsewhere, and applying it turns the banner switch off instead of leaving the built-in 1.
    if (it == doc.end()) continue;
    if (!ReadInt32(*it, field)) {
      if (error) *error = Str("member \"", key, "\" must be a whole number within 32 bits, not ", it->dump());
      return std::nullopt;
    }
  }
  return m;
}

bool AdsConfig::CanShowAppOpenAds() const {
  // The limit is a lower bound: with a limit of 3, sessions 1 and 2 are refused and session 3
  // onwards is allowed.
  return NetAppopenState == 1 && PlayerStats::GetCurrentSession() >= NetAppOpenAdSessionLimit;
}

void AdsConfig::Awake() {
  if (Instance && Instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void AdsConfig::Start() {
  StartRoutine(FetchAdsData([this](AdsModel m) { ApplyFetched(m); }, [this] { ApplyBuiltInValues(); }));
}

void AdsConfig::OnDestroy() {
  // A duplicate destroyed by Awake also comes through here, so the reference is cleared only by
  // the copy that holds it.
  if (Instance.get() == this) Instance.reset();
}

Routine AdsConfig::FetchAdsData(SuccessHandler OnSuccess, FailedHandler OnFailed) {
  // A local copy keeps the request and the later log lines on the same address, even if the field
  // changes during the wait.
  std::string address = adsEndPoint;
  if (address.empty()) {
    Debug::LogWarning(Str(kPrefix, "No address for the ad switches; the built-in values stay"));
    engine::Invoke(OnFailed);
    co_return;
  }
  auto request = HttpRequest::Get(address);
  request->timeout = 0;
  co_await request->Send();
  HttpResult result = request->result();
  if (result == HttpResult::ConnectionError || result == HttpResult::ProtocolError) {
    Debug::LogWarning(Str(kPrefix, "Ad switches from ", address, " not fetched (", request->error(),
                          "); the built-in values stay"));
    request.reset();
    engine::Invoke(OnFailed);
    co_return;
  }
  // The body is copied out before the request is released; reading it afterwards would go through
  // an empty pointer.
  std::string text = request->text();
  request.reset();
  if (text.empty()) {
    Debug::LogWarning(Str(kPrefix, "Ad switches from ", address, " came back empty; the built-in values stay"));
    engine::Invoke(OnFailed);
    co_return;
  }
  std::string error;
  std::optional<AdsModel> model = AdsModel::Parse(text, &error);
  if (!model) {
    Debug::LogWarning(Str(kPrefix, "Ad switches from ", address, " do not read (", error,
                          "); the built-in values stay"));
    engine::Invoke(OnFailed);
    co_return;
  }
  // The flag carries the failure out of the catch block, so OnFailed runs after the exception has
  // been dealt with.
  bool handlerFailed = false;
  try {
    engine::Invoke(OnSuccess, std::move(*model));
  } catch (const std::exception& e) {
    handlerFailed = true;
    error = e.what();
  }
  if (handlerFailed) {
    Debug::LogWarning(Str(kPrefix, "Ad switches from ", address, " could not be applied (", error, ")"));
    engine::Invoke(OnFailed);
  }
}

void AdsConfig::ApplyFetched(const AdsModel& m) {
  NetBannerState = m.BannerState;
  NetMRECState = m.M_Rect_State;
  NetM_Rect_Loading_State = m.M_Rect_Loading_State;
  NetAppopenState = m.AppOpenState;
  NetAppOpenAdSessionLimit = m.appOpenAdSessionLimit;
  Net_AdWaitTime = m.AdWaitTime;
  NET_EnableIntersFirstSession = m.EnableIntersFirstSession;
  NET_FirstSessionAdInSec = m.FirstSessionAdInSec;
  NET_EnableIntersSecondSession = m.EnableIntersSecondSession;
  NET_SecondSessionAdInSec = m.SecondSessionAdInSec;
  NetShowInterstitialAdOnLaunch = m.ShowInterstitialAdOnLaunch;
  NET_EnableLog = m.EnableLog;
  // Raised last, when all twelve fields agree with one document.
  if (OnValueFetched.HasSubscribers()) OnValueFetched.Invoke();
}

// Also runs when the success handler throws, possibly after ApplyFetched has copied its values.
// The four first- and second-session fields are not written here and keep what they hold at that
// moment.
void AdsConfig::ApplyBuiltInValues() {
  Net_AdWaitTime = 5;
  NET_EnableLog = 0;
  NetBannerState = 1;
  NetShowInterstitialAdOnLaunch = 0;
  NetAppopenState = 1;
  NetAppOpenAdSessionLimit = 1;
  NetMRECState = 1;
  NetM_Rect_Loading_State = 1;
}
