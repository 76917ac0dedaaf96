// The daily gift of the home menu: one gift of coins per 24 hours, counted from the moment the
// gift was drawn. The amount is drawn when the gift is first offered and kept until it is
// claimed; a claim credits it, plays an interstitial and then shows when the next gift comes.
// Init is bound to the home menu's daily-reward button in the scene data.
//
// Stored values: "dailyReward" (the amount on offer), "dailyRewardDate" (when it was drawn,
// local time as "yyyy-MM-dd HH:mm:ss"), "Claimed" (1 once claimed). A date that does not read
// back makes a new gift due. A draw time ahead of the clock (the clock was moved back) is
// moved to now, so the wait never grows beyond 24 hours and the gift is not offered again.
// The credit and "Claimed" reach the disk in the same write, before the claimed form shows.
#pragma once

#include <string>

#include "engine/core/Component.h"

class DailyReward : public engine::Component {
 public:
  // --- Scene data ---
  int maxGiftAmount = 5000;  // exclusive upper bound of the gift; at or below 2000 every gift is 2000

  static constexpr int kMinGift = 2000;
  static constexpr const char* kAmountKey = "dailyReward";
  static constexpr const char* kDateKey = "dailyRewardDate";
  static constexpr const char* kClaimedKey = "Claimed";

  // Opens the daily reward: a new gift when one is due, else the claimed form when the gift on
  // offer was claimed, else the gift on offer again.
  void Init();
  // Credits `amount`, marks the gift claimed, then an interstitial, then OnComplete. A gift
  // already claimed, or a claim still running, is not credited again.
  void claimReward(int amount);
  // The claimed form with the next gift's time.
  void OnComplete();
  // Weekday and time one day after the draw ("Monday 9 am"); "" without a readable draw time.
  std::string CalculateTimeForNextReward() const;
  // Whether a new gift is due: no draw time, one that does not read back, or 24 hours since it.
  bool calculateTimeForNextReward();
  void deleteKeys();
  // The stored gift, or a new draw stored with the current time.
  int initializeReward();
  // A draw in [2000, maxGiftAmount).
  int generateReward() const;
  void saveReward(int giftValue);
  int loadReward() const;
  bool rewardClaimed() const;
  void rewardClaimed(bool claimed);

 private:
  bool claiming_ = false;  // from the credit until the claimed form
};
