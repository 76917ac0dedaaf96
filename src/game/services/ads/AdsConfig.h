// The remote ad switches: one app-wide component of the boot scene (kept across scene loads; a
// later copy destroys its own object) that fetches the switches document at `adsEndPoint` once,
// when it first starts, and holds it in twelve int fields. Until the answer comes, and when the
// fetch fails, the fields hold the built-in values below. The ad schedulers, the scene loader,
// the home screen and the pause menu read them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// The switches document: a JSON object read by exact key. A missing key reads as 0, keys not
// listed are ignored; a listed key whose value is not a whole number that fits 32 bits makes the
// document unreadable.
struct AdsModel {
  std::int32_t BannerState = 0;
  std::int32_t M_Rect_State = 0;
  std::int32_t M_Rect_Loading_State = 0;
  std::int32_t AppOpenState = 0;
  std::int32_t appOpenAdSessionLimit = 0;
  std::int32_t AdWaitTime = 0;  // seconds
  std::int32_t EnableIntersFirstSession = 0;
  std::int32_t FirstSessionAdInSec = 0;
  std::int32_t EnableIntersSecondSession = 0;
  std::int32_t SecondSessionAdInSec = 0;
  std::int32_t ShowInterstitialAdOnLaunch = 0;
  std::int32_t EnableLog = 0;

  // Reads a document's text; nullopt with the reason in `error` when it is not a JSON object or
  // a listed key has a value of the wrong kind.
  static std::optional<AdsModel> Parse(const std::string& text, std::string* error);
};

class AdsConfig : public engine::Component {
 public:
  using SuccessHandler = std::function<void(AdsModel)>;
  using FailedHandler = std::function<void()>;

  // --- The switches, with their built-in values (1 = on) ---
  std::int32_t NetBannerState = 1;
  std::int32_t NetShowInterstitialAdOnLaunch = 0;
  std::int32_t NetAppopenState = 1;
  std::int32_t NetAppOpenAdSessionLimit = 1;  // first session count that may see app-open ads
  std::int32_t NetMRECState = 1;
  std::int32_t NetM_Rect_Loading_State = 1;
  std::int32_t Net_AdWaitTime = 5;  // seconds; read by nothing
  std::int32_t NET_EnableIntersFirstSession = 0;
  std::int32_t NET_FirstSessionAdInSec = 0;
  std::int32_t NET_EnableIntersSecondSession = 0;
  std::int32_t NET_SecondSessionAdInSec = 0;
  std::int32_t NET_EnableLog = 0;  // read by nothing

  // The one live instance (empty when none lives).
  static engine::Ref<AdsConfig> Instance;

  // --- Scene data ---
  std::string adsEndPoint;  // full address of the switches document

  // Raised after a successful fetch has been copied into the fields.
  static engine::Event<> OnValueFetched;

  // --- Queries ---
  bool CanShowBanner() const { return NetBannerState == 1; }
  bool Can_Show_MRECBanner() const { return NetMRECState == 1; }
  bool Can_Show_M_Rect_Loading_State() const { return NetM_Rect_Loading_State == 1; }
  bool CanShowInterstitialAdOnLaunch() const { return NetShowInterstitialAdOnLaunch == 1; }
  bool CanShowAdInFirst() const { return NET_EnableIntersFirstSession == 1; }
  bool CanShowAdInSecond() const { return NET_EnableIntersSecondSession == 1; }
  // The app-open switch is on and the session count ("Session") has reached the limit.
  bool CanShowAppOpenAds() const;
  bool CanLog() const { return NET_EnableLog == 1; }
  std::int32_t GetFirstAdTimeInSecond() const { return NET_FirstSessionAdInSec; }
  std::int32_t GetSecondAdTimeInSecond() const { return NET_SecondSessionAdInSec; }
  std::int32_t GetAdWaitTime() const { return Net_AdWaitTime; }

  // Routine: GET adsEndPoint (no time-out). OnSuccess gets the document; OnFailed runs on a
  // connection or protocol error, an empty body, an unreadable document, or when OnSuccess
  // throws. Each failure is logged with the address and the reason.
  engine::Routine FetchAdsData(SuccessHandler OnSuccess, FailedHandler OnFailed);

  // The handlers the start-up fetch uses: copy every key into its field and raise
  // OnValueFetched; or put the built-in values back (the four in-drive fields keep theirs).
  void ApplyFetched(const AdsModel& model);
  void ApplyBuiltInValues();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
