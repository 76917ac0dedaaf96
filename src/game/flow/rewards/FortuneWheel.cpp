/*
 * Runs the wheel's spin button as a cycle: Spin binds the free or the ad action, a tap leads to
 * SpinWheel, and the end of the spin credits the coins and calls Spin again. The stored start time
 * chooses between the two actions. spinning_ and adPending_ keep a second tap from starting
 * anything while a spin or an ad is under way. Paths that set spinning_ must finish in EndSpin,
 * which gives back the button and the navigation.
 */
#include "game/flow/rewards/FortuneWheel.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/Toast.h"
#include "game/flow/menu/BackButton.h"
#include "game/flow/rewards/RewardTime.h"
#include "game/services/ads/Ads.h"
#include "kits/pickerwheel/PickerWheel.h"

using engine::Debug;
using engine::PlayerPrefs;
using engine::Ref;
using engine::Str;
using kestovar::CurrencyManager::CoinSystem;

void FortuneWheel::OnEnable() { Spin(); }

// A rewarded request dropped by a busy overlay never answers: leaving the panel forgets it.
void FortuneWheel::OnDisable() { adPending_ = false; }

void FortuneWheel::Spin() {
  const bool free = IsFreeSpinAvailable();
  if (adIcon) adIcon->SetActive(!free);
  if (!spin) return;
  // Spin runs again after each turn and each time the panel is enabled. Without this removal the
  // listeners would pile up, and one tap could run both the free and the ad action.
  spin->onClick.RemoveAllListeners();
  Ref<FortuneWheel> self(this);
  if (free) {
    spin->onClick.AddListener([self] {
      if (self) self->FreeSpin();
    });
  } else {
    spin->onClick.AddListener([self] {
      if (self) self->AdSpin();
    });
  }
}

bool FortuneWheel::IsFreeSpinAvailable() {
  bool free = true;
  if (PlayerPrefs::HasKey(kCurrentTimeKey)) {
    const std::string text = PlayerPrefs::GetString(kCurrentTimeKey);
    if (auto started = rewards::ParseStamp(text)) {
      const rewards::LocalTime now = rewards::Now();
      if (*started > now) {
        Debug::LogWarning(Str("[FortuneWheel] \"", kCurrentTimeKey, "\" ", text, " lies ahead of the clock: counting from now"));
        StoreCurrentTime();
        // The local copy is moved along with the stored value. Otherwise the time passed would be
        // negative and the label would show more than two hours.
        started = now;
      }
      const auto passed = now - *started;
      // With a start at 10:00 and the clock at 11:30, 90 minutes have passed and the label gets
      // the remaining 30. At exactly 12:00 the spin is free.
      if (passed < kFreeSpinInterval) {
        free = false;
        if (nextFreeSpinInfoTxt) {
          nextFreeSpinInfoTxt->text = rewards::FreeSpinWaitText(kFreeSpinInterval - passed);
          nextFreeSpinInfoTxt->gameObject()->SetActive(true);
        }
      }
    } else {
      Debug::LogWarning(Str("[FortuneWheel] unreadable \"", kCurrentTimeKey, "\" \"", text, "\": the spin is free"));
    }
  }
  if (free && nextFreeSpinInfoTxt) nextFreeSpinInfoTxt->gameObject()->SetActive(false);
  return free;
}

void FortuneWheel::StoreCurrentTime() {
  PlayerPrefs::SetString(kCurrentTimeKey, rewards::FormatStamp(rewards::Now()));
  if (!PlayerPrefs::Save()) Debug::LogError("[FortuneWheel] Failed to save the free spin's time");
}

void FortuneWheel::FreeSpin() {
  if (spinning_ || adPending_) return;
  // Stored before the wheel turns, so leaving in mid-spin does not bring the free spin back.
  // AdSpin stores nothing, so paid spins do not lengthen the wait.
  StoreCurrentTime();
  SpinWheel();
}

void FortuneWheel::AdSpin() {
  if (spinning_ || adPending_) return;
  Ref<FortuneWheel> self(this);
  auto paid = [self] {
    if (!self) return;
    self->adPending_ = false;
    self->SpinWheel();
  };
  auto failed = [self] {
    if (self) self->adPending_ = false;
    // Shown even if the wheel's component is gone by then, since the message does not depend on
    // it.
    Toast::Show("Ads Not Available!", false);
  };
  auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup();
  if (!ads) {
    failed();
    return;
  }
  // Set before the request, because an answer may arrive inside the call. Set afterwards, it would
  // overwrite the callback's reset and block further spins until the panel is left.
  adPending_ = true;
  ads->ShowRewardedAd(paid, failed, true);
}

void FortuneWheel::SpinWheel() {
  if (spinning_) return;
  if (!spinWheel) {
    Debug::LogWarning("[FortuneWheel] no wheel to spin");
    return;
  }
  spinning_ = true;
  if (spin) spin->interactable = false;
  if (BackButton* stack = BackButton::instance.get()) {
    // The earlier state is saved rather than assumed to be on. The spinning_ check above keeps a
    // nested call from saving the blocked state as the one to restore.
    navigationBefore_ = stack->intractable;
    stack->intractable = false;
  }
  Ref<FortuneWheel> self(this);
  // Registered before the wheel starts, so the end of the spin has a receiver from the first
  // moment.
  spinWheel->OnSpinEnd([self](const pickerwheel::WheelPiece& piece) {
    if (self) self->OnSpinEnd(piece);
  });
  if (!spinWheel->Spin()) EndSpin();  // an empty wheel gives nothing, and holds nothing up
}

void FortuneWheel::OnSpinEnd(const pickerwheel::WheelPiece& piece) {
  // A repeated end report finds spinning_ already false and is dropped, so one spin is credited
  // once.
  if (!spinning_) return;
  if (CoinSystem::Instance) {
    CoinSystem::Instance->AddMoney(piece.Amount, false);
    Debug::Log(Str("[FortuneWheel] the wheel stopped on ", piece.Label, ": ", piece.Amount, " coins"));
  } else {
    Debug::LogWarning(Str("[FortuneWheel] no coin wallet in this run: ", piece.Amount, " coins not credited"));
  }
  EndSpin();
}

void FortuneWheel::EndSpin() {
  spinning_ = false;
  if (spin) spin->interactable = true;
  if (BackButton* stack = BackButton::instance.get()) stack->intractable = navigationBefore_;
  // Runs last, with spinning_ already cleared, and reads the stored time again: after a free spin
  // the button changes to the ad action and the waiting label appears.
  Spin();
}

void FortuneWheel::completeReward(bool complete) {
  // Calling an empty std::function throws, so the action is tested first.
  if (complete && rewardCompletionAction) rewardCompletionAction();
}
