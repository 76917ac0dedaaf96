// The ad overlay: every screen shows a rewarded or an interstitial ad through it and learns the
// outcome. Reached through Popup<Ads> (template "Ads"), one per scene; it dies with its scene.
//
// A flow blocks input (raycaster on, panel up), turns app-open ads off and then either shows
// the ad the manager holds (case 1), waits for the manager's running load (case 2, through its
// static load events), or loads and then shows (case 3). Every flow ends in the finish step:
// the overlay closes, the menu music plays or stops as the request asked, app-open ads are
// allowed again `appOpenAdDelay` scaled seconds later (a routine on the overlay: if the overlay
// dies first they stay off until a later flow's delay passes), and then the caller is called
// back. It listens to the manager's four static load events only while it waits on a load,
// and never after it is destroyed.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/ui/BasePopup.h"

namespace engine {
class GameObject;
}

namespace kestovarstudio::Ads {

class Ads : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "Ads";
  using Callback = std::function<void()>;

  // --- State and scene data, in declared order ---
  bool continueBgMusic = true;  // whether the menu music plays again at the close; per request
  engine::Ref<engine::GameObject> popup;                   // the overlay's panel
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // on while shown: input stops here
  bool enableDetailedLogs = true;                          // gates every log line
  bool isShowingAd = false;                                // a rewarded flow runs
  Callback pendingOnComplete, pendingOnFailed;             // the caller's, while waiting on a load
  float appOpenAdDelay = 5;                                // scaled seconds
  static constexpr std::string_view LOG_PREFIX = "[Ads Popup]";

  // Exactly one callback runs when the flow ends: OnComplete when the reward was earned,
  // OnFailed when it was not or no ad could be loaded. Either may be absent. A request made
  // while a rewarded flow runs is dropped with no callback (it still stops the music and turns
  // app-open ads off).
  void ShowRewardedAd(Callback OnComplete, Callback OnFailed, bool continueBgMusic);
  // OnClose runs when the flow is over, whether an ad was seen or not; OnFailed instead when the
  // overlay's own load fails. A request made while an interstitial flow runs gets its OnClose
  // at once and leaves the running flow alone.
  void ShowInterstitialAd(Callback OnClose, Callback OnFailed, bool continueBgMusic);

  void SetUp() override;
  void Close() override;

  // Loads without a caller waiting (nothing in the game calls them).
  void LoadRewardedAd();
  void LoadInterstitialAd(std::function<void(bool)> status);

  void OnDestroy() override;

 private:
  void Show();
  void Hide();
  void OnClose();
  void Finish();  // OnClose, then app-open ads allowed again after the delay
  void TryLoadAndShowRewardedAd(Callback OnComplete, Callback OnFailed);
  void TryLoadAndShowInterstitial(Callback OnClose, Callback OnFailed);
  void HandleRewardedAdResult(bool rewardGranted, Callback OnComplete, Callback OnFailed);
  void HandleInterstitialAdClose(Callback OnClose);
  void OnRewardedAdLoadComplete();
  void OnRewardedAdLoadFailed();
  void OnInterstitialAdLoadComplete();
  void OnInterstitialAdLoadFailed();
  std::function<void()> Handler(void (Ads::*step)());
  void UnsubscribeRewarded();
  void UnsubscribeInterstitial();

  void LogDebug(std::string_view message) const;
  void LogSuccess(std::string_view message) const;
  void LogWarning(std::string_view message) const;
  void LogError(std::string_view message) const;

  bool isShowingInterstitial_ = false;
  engine::Subscription rewardedLoadComplete_, rewardedLoadFailed_;
  engine::Subscription interstitialLoadComplete_, interstitialLoadFailed_;
};

}  // namespace kestovarstudio::Ads
