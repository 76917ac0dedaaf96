// The ad-unit ids the maker's web server hands out ("/KVR/TNV_VRNX_AdmobAdUnits.php"), and the
// plain object that fetches them. The boot loader subscribes to OnSuccess/OnFailed while it is
// enabled and writes the received record into `admobAdUnits`; this class never does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/io/JsonRecord.h"

class INetworkService;

namespace kestovarstudio::Ads::Remote {

// One id per format and price tier: High the high-price tier's, Mid the mid-price tier's,
// AllPrice the plain tier's (which takes all prices). A missing key leaves an id empty ("none").
struct AdmobAdUnits {
  std::string Id;  // read by nothing
  std::string RewardedHigh, RewardedMid, RewardedAllPrice;
  std::string InterstitialHigh, InterstitialMid, InterstitialAllPrice;
  std::string BannerHigh, BannerMid, BannerAllPrice;
  std::string MRecBannerHigh, MRecBannerMid, MRecBannerAllPrice;
  std::string AppOpenHigh, AppOpenMid, AppOpenAllPrice;
  std::int32_t AggressivePreload = 0;  // 1 = preload a rewarded and an interstitial ad at start-up
};
TRAINSIM_JSON_RECORD(AdmobAdUnits, Id, RewardedHigh, RewardedMid, RewardedAllPrice, InterstitialHigh, InterstitialMid,
                     InterstitialAllPrice, BannerHigh, BannerMid, BannerAllPrice, MRecBannerHigh, MRecBannerMid,
                     MRecBannerAllPrice, AppOpenHigh, AppOpenMid, AppOpenAllPrice, AggressivePreload)

// A static event whose raise can be limited to the subscribers that were present at a mark:
// a fetch marks when it starts, so a handler subscribed later hears nothing of it (and one
// that unsubscribed meanwhile is never called: its owner may be gone).
template <class... Args>
class MarkedEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Mark = long long;

  [[nodiscard]] engine::Subscription Subscribe(Handler fn) {
    Mark seq = ++lastSeq_;
    return event_.Subscribe([this, seq, fn = std::move(fn)](Args... args) {
      if (seq <= raiseLimit_ && fn) fn(args...);
    });
  }
  // The subscribers present now.
  Mark Now() const { return lastSeq_; }
  // Calls the subscribers that were present at `mark` and still are.
  void InvokeUpTo(Mark mark, Args... args) {
    Mark saved = raiseLimit_;
    raiseLimit_ = mark;
    event_.Invoke(args...);
    raiseLimit_ = saved;
  }
  void Invoke(Args... args) { InvokeUpTo(lastSeq_, args...); }
  bool HasSubscribers() const { return event_.HasSubscribers(); }
  void Clear() { event_.Clear(); }

 private:
  engine::Event<Args...> event_;
  Mark lastSeq_ = 0;
  Mark raiseLimit_ = 0;
};

class AdmobConfig {
 public:
  // The request's time-out, in whole seconds.
  static constexpr std::int32_t kTimeOutSeconds = 10;

  std::string _endpoint;
  std::shared_ptr<INetworkService> _networkService;

  // Raised on the main thread when a fetch ends: with the record, or with the error text of the
  // HTTP service ("Empty or null JSON", "Failed to Deserialize: ...", the request's error, ...).
  static MarkedEvent<AdmobAdUnits> OnSuccess;
  static MarkedEvent<std::string> OnFailed;

  // The last record received; set by the boot loader on a successful fetch.
  std::optional<AdmobAdUnits> admobAdUnits;

  AdmobConfig(std::string endPoint, std::shared_ptr<INetworkService> networkService);

  // Routine: one GET of _endpoint. Only the subscribers present when it starts hear the result;
  // a failure is also logged with the address and the text.
  engine::Routine Fetch();
};

}  // namespace kestovarstudio::Ads::Remote
