/*
 * Listens to the wallet while enabled and updates the coin label from its events. OnEnable
 * subscribes, then Start calls FetchCoins, which raises its event synchronously, so the
 * subscription has to exist by then for the first number to appear. UpdateCoinUi keeps no balance:
 * it works from the event's arguments and the label's text.
 */
#include "game/core/economy/currencyUiManager.h"

#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/economy/CounterLabel.h"
#include "game/services/ads/AdsManager.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;

void currencyUiManager::OnEnable() {
  subscription_ = CoinSystem::OnCoinValueChange.Subscribe(
      [this](int oldBalance, int newBalance, bool increase) { UpdateCoinUi(oldBalance, newBalance, increase); });
}

// The handler captures this, so it must not stay subscribed after the component is disabled.
void currencyUiManager::OnDisable() { subscription_.Reset(); }

void currencyUiManager::Start() {
  if (auto ads = KestovarStudio::Ads::AdsManager::Instance) ads->ShowBannerAd();
  if (auto wallet = CoinSystem::Instance) wallet->FetchCoins();
}

void currencyUiManager::UpdateCoinUi(int currentCoins, int creditCoinsAmount, bool state) {
  Text* label = coinTxt.get();
  if (!label) return;

  long long from = currentCoins;
  if (count_.IsActive()) {
    // Carry on from the number shown; the interrupted count and its colour steps stop here.
    from = economy_detail::ShownNumber(label).value_or(currentCoins);
  }
  // Comes after the label was read: at 150 on the way from 100 to 200, spending 30 counts from 150
  // to 170.
  tween::Kill(label);

  if (!state)
    if (auto audio = AudioManager::instance) audio->PlaySfx(audio->coinDebit);
  tween::Tint(label, state ? credit : debit, 0.9f).SetEase(tween::Ease::OutExpo);

  Ref<Text> target = label;
  Color rest = primary;
  count_ = tween::Counter(label, from, creditCoinsAmount, state ? 2.9f : 1.0f)
               .SetEase(tween::Ease::InOutExpo)
               .OnComplete([target, rest] {
                 if (target) tween::Tint(target.get(), rest, 0.9f).SetEase(tween::Ease::OutExpo);
               });
}
