/*
 * Moves the gift between three states held in the prefs: due, on offer and claimed. Init tests the
 * draw time first, then shows the claimed form or offers the stored amount through the reward
 * popup, with claimReward as the callback. claimReward marks, credits and saves, then leaves
 * OnComplete to run after the ad. The claimed mark survives a restart, while claiming_ covers just
 * the running claim.
 */
#include "game/flow/rewards/DailyReward.h"

#include <chrono>

#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/Popup.h"
#include "game/flow/rewards/Reward.h"
#include "game/flow/rewards/RewardTime.h"
#include "game/services/ads/Ads.h"

using engine::Debug;
using engine::PlayerPrefs;
using engine::Str;
using kestovar::CurrencyManager::CoinSystem;

namespace {
constexpr std::chrono::hours kGiftInterval{24};
constexpr const char* kClaimedHeading = "You have already claimed your reward";
}  // namespace

void DailyReward::Init() {
  // This test comes before the claimed mark is read: once a day has passed, yesterday's mark must
  // be deleted or it would keep the claimed form up for good.
  if (calculateTimeForNextReward()) {
    deleteKeys();
  } else if (rewardClaimed()) {
    OnComplete();
    return;
  }
  // The draw is stored before the popup is looked up, so a scene without a popup does not lose it:
  // the next Init offers the same amount.
  const int amount = initializeReward();
  if (!Reward::instance) {
    Debug::LogWarning("[DailyReward] no reward popup in this scene");
    return;
  }
  engine::Ref<DailyReward> self(this);
  Reward::instance->ShowRewardPannel("CLAIM YOUR DAILY REWARD", std::to_string(amount), "DAILY REWARD", [self, amount] {
    if (self) self->claimReward(amount);
  });
}

void DailyReward::claimReward(int amount) {
  // Stops a second tap from crediting the gift twice, both while the ad is running and after the
  // claim is complete.
  if (claiming_ || rewardClaimed()) return;
  if (!CoinSystem::Instance) {
    Debug::LogWarning(Str("[DailyReward] no coin wallet in this run: the gift of ", amount, " coins stays on offer"));
    return;
  }
  claiming_ = true;
  // Marked first: the wallet's flush writes the mark and the coins together, so no restart
  // sees the coins without the mark.
  rewardClaimed(true);
  CoinSystem::Instance->AddMoney(amount, false);
  if (!PlayerPrefs::Save()) Debug::LogError("[DailyReward] Failed to save the claimed daily reward");
  Debug::Log(Str("[DailyReward] claimed ", amount, " coins"));
  engine::Ref<DailyReward> self(this);
  auto done = [self] {
    if (self) self->OnComplete();
  };
  // The same callback serves both outcomes of the ad, and is called directly when there is no ad
  // popup, so a missing ad never holds back the claimed form.
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) {
    ads->ShowInterstitialAd(done, done, true);
  } else {
    done();
  }
}

void DailyReward::OnComplete() {
  // Cleared before the popup check, so a claim that ends in a scene without the popup does not
  // leave the flag set.
  claiming_ = false;
  if (!Reward::instance) return;
  Reward::instance->ShowRewardAlreadyClaimedScreen(kClaimedHeading,
                                                   "Come back on " + CalculateTimeForNextReward() + " to get more!");
}

std::string DailyReward::CalculateTimeForNextReward() const {
  if (!PlayerPrefs::HasKey(kDateKey)) return "";
  auto drawn = rewards::ParseStamp(PlayerPrefs::GetString(kDateKey));
  if (!drawn) return "";
  // The wait counts from the draw, not the claim: a gift drawn Monday at 09:00 and claimed at
  // 20:00 is followed by the next one on Tuesday at 09:00.
  return rewards::WeekdayAndTime(*drawn + kGiftInterval);
}

bool DailyReward::calculateTimeForNextReward() {
  if (!PlayerPrefs::HasKey(kDateKey)) return true;
  const std::string text = PlayerPrefs::GetString(kDateKey);
  auto drawn = rewards::ParseStamp(text);
  if (!drawn) {
    Debug::LogWarning(Str("[DailyReward] unreadable \"", kDateKey, "\" \"", text, "\": a new gift is due"));
    return true;
  }
  const rewards::LocalTime now = rewards::Now();
  if (*drawn > now) {
    Debug::LogWarning(Str("[DailyReward] \"", kDateKey, "\" ", text, " lies ahead of the clock: counting from now"));
    PlayerPrefs::SetString(kDateKey, rewards::FormatStamp(now));
    PlayerPrefs::Save();
    // Just the date is rewritten. The amount and the claimed mark stay, so turning the clock back
    // neither redraws an open gift nor reopens a claimed one.
    return false;
  }
  // Exactly 24 hours already counts as due.
  return now - *drawn >= kGiftInterval;
}

// The three values go together: a leftover amount would be offered again instead of a new draw,
// and a leftover mark would refuse the claim. The deletion is not saved here; initializeReward
// saves it along with the new draw.
void DailyReward::deleteKeys() {
  PlayerPrefs::DeleteKey(kAmountKey);
  PlayerPrefs::DeleteKey(kDateKey);
  PlayerPrefs::DeleteKey(kClaimedKey);
}

int DailyReward::initializeReward() {
  // The stored amount decides, so reopening the form cannot be used to draw a better gift.
  if (PlayerPrefs::HasKey(kAmountKey)) return loadReward();
  const int gift = generateReward();
  saveReward(gift);
  PlayerPrefs::SetString(kDateKey, rewards::FormatStamp(rewards::Now()));
  if (!PlayerPrefs::Save()) Debug::LogError("[DailyReward] Failed to save the daily reward on offer");
  return gift;
}

int DailyReward::generateReward() const {
  if (maxGiftAmount <= kMinGift)
    Debug::LogWarning(Str("[DailyReward] maxGiftAmount ", maxGiftAmount, " leaves no range above ", kMinGift));
  // The upper bound is exclusive: with the default of 5000 the gift lies between 2000 and 4999.
  return engine::Random::Range(kMinGift, maxGiftAmount);
}

void DailyReward::saveReward(int giftValue) { PlayerPrefs::SetInt(kAmountKey, giftValue); }

int DailyReward::loadReward() const { return PlayerPrefs::GetInt(kAmountKey, 0); }

bool DailyReward::rewardClaimed() const { return PlayerPrefs::GetInt(kClaimedKey, 0) == 1; }

void DailyReward::rewardClaimed(bool claimed) { PlayerPrefs::SetInt(kClaimedKey, claimed ? 1 : 0); }
