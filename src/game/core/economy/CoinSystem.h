// The player's wallet: one 32-bit count of coins in the key-value store under "coins". This is
// the only code that changes it; every change raises OnCoinValueChange, which the coin display
// of the current screen turns into a counting label.
//
// Every change is written to disk before the call returns: coins are the player's savings, and
// a crash must not lose what was earned or spent. The balance never goes below zero: a
// negative amount or a spend larger than the balance is refused and changes nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace kestovar::CurrencyManager {

class CoinSystem : public engine::Component {
 public:
  // The one wallet of the run (lives in the boot scene, kept across scene loads).
  static engine::Ref<CoinSystem> Instance;
  // (old balance, new balance, increase). Raised synchronously inside the changing call.
  static engine::Event<int, int, bool> OnCoinValueChange;

  // Raises (0, balance, true) so that displays show the balance; changes nothing.
  void FetchCoins();
  // Sets the balance to AllotCoins (whatever it was), stores and flushes, then raises
  // (0, AllotCoins, true).
  void AllotCoin(int AllotCoins);
  // Raises (old, old + money, true), then stores and flushes. With coinAnimate the scene's
  // coin burst plays first (when the scene has one).
  void AddMoney(int money, bool coinAnimate);
  // False, with no change and no event, when the balance is below `amount`. Otherwise raises
  // (old, old - amount, false), stores, flushes and returns true.
  bool DecreaseBalance(int amount);

  // The stored balance ("coins", 0 when absent).
  static int Balance();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace kestovar::CurrencyManager
