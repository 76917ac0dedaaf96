// The fortune wheel of the home menu: one free spin every 2 hours counted from the last free
// spin, and at any other time a spin after a rewarded ad. The wheel itself is the picker-wheel
// kit's; the game adds the coins of the piece it stops on. It sets itself up whenever its panel
// is enabled and again after every spin.
//
// Stored value: "CurrentTime", the start of the last free spin (local time, "yyyy-MM-dd
// HH:mm:ss"). A value that does not read back counts as no wait (a free spin), so one bad value
// never ends free spins; a start ahead of the clock (the clock was moved back) is moved to now,
// so the wait never grows beyond 2 hours.
//
// While it spins the spin button is off and the home menu's navigation is blocked; at the end
// the navigation goes back to what it was before the spin (the tutorial may be blocking it).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
namespace pickerwheel {
class PickerWheel;
struct WheelPiece;
}  // namespace pickerwheel

class FortuneWheel : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::Text> nextFreeSpinInfoTxt;  // the waiting time
  engine::Ref<engine::Button> spin;
  engine::Ref<engine::GameObject> adIcon;  // shown while a spin costs an ad
  engine::Ref<pickerwheel::PickerWheel> spinWheel;
  std::string CURRENT_TIME_KEY = "CurrentTime";  // not read: the key is fixed
  std::function<void()> rewardCompletionAction;  // nothing assigns it

  static constexpr const char* kCurrentTimeKey = "CurrentTime";
  static constexpr std::chrono::hours kFreeSpinInterval{2};

  // Prepares the spin button: the ad marker and the free or the ad action.
  void Spin();
  // Whether a free spin is available; writes or hides the waiting label.
  bool IsFreeSpinAvailable();
  void StoreCurrentTime();
  // Spins the wheel (button off, navigation blocked until the spin ends).
  void SpinWheel();
  bool IsSpinning() const { return spinning_; }

  // Kept for the scene data; nothing calls them.
  void RewardUser(std::function<void()> /*onComplete*/, std::function<void()> /*OnRewardAdsNotAvailable*/) {}
  void showAds(std::function<void()> /*onComplete*/, std::function<void()> /*OnRewardAdsNotAvailable*/) {}
  void completeReward(bool complete);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void FreeSpin();
  void AdSpin();
  void OnSpinEnd(const pickerwheel::WheelPiece& piece);
  void EndSpin();

  bool spinning_ = false;
  bool adPending_ = false;
  bool navigationBefore_ = true;
};
