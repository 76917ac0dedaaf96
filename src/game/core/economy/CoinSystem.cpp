/*
 * Keeps the coin balance in PlayerPrefs and not in a member, so Balance() reads it afresh at each
 * use. A change goes through Store and is announced by OnCoinValueChange; refused amounts return
 * before either. AllotCoin stores first, while AddMoney and DecreaseBalance raise first: their
 * handlers still find the old balance in the store and have to use the event's arguments.
 */
#include "game/core/economy/CoinSystem.h"

#include <climits>
#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"
#include "game/core/economy/CoinsAnimation.h"

using namespace engine;

namespace kestovar::CurrencyManager {

engine::Ref<CoinSystem> CoinSystem::Instance;
engine::Event<int, int, bool> CoinSystem::OnCoinValueChange;

namespace {
engine::StaticReset staticReset("CoinSystem", [] {
  CoinSystem::Instance.reset();
  CoinSystem::OnCoinValueChange.Clear();
});

constexpr const char* kCoinsKey = "coins";

void Store(int balance) {
  PlayerPrefs::SetInt(kCoinsKey, balance);
  if (!PlayerPrefs::Save()) Debug::LogError(Str("[CoinSystem] Failed to save the balance of ", balance, " coins"));
}
}  // namespace

int CoinSystem::Balance() { return PlayerPrefs::GetInt(kCoinsKey, 0); }

void CoinSystem::Awake() {
  if (Instance && Instance.get() != this) {
    // The boot scene was loaded again: the running wallet stays.
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void CoinSystem::OnDestroy() {
  // A duplicate destroyed by Awake passes through here as well and must leave the running wallet
  // registered.
  if (Instance.get() == this) Instance.reset();
}

// An old value of 0 makes a display count up from zero to the balance.
void CoinSystem::FetchCoins() { OnCoinValueChange.Invoke(0, Balance(), true); }

void CoinSystem::AllotCoin(int AllotCoins) {
  if (AllotCoins < 0) {
    Debug::LogWarning(Str("[CoinSystem] Refused to set a negative balance of ", AllotCoins, " coins"));
    return;
  }
  Store(AllotCoins);
  OnCoinValueChange.Invoke(0, AllotCoins, true);
}

void CoinSystem::AddMoney(int money, bool coinAnimate) {
  if (money < 0) {
    Debug::LogWarning(Str("[CoinSystem] Refused to add a negative amount of ", money, " coins"));
    return;
  }
  int old = Balance();
  // A sum past the 32-bit range stays at the largest balance instead of wrapping negative.
  std::int64_t sum = static_cast<std::int64_t>(old) + money;
  // 2,147,483,600 + 100 would be 2,147,483,700 and is held at 2,147,483,647.
  int updated = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
  if (coinAnimate) {
    if (CoinsAnimation::instance)
      CoinsAnimation::instance->PlayCoinsAnimation();
    else
      Debug::LogWarning("[CoinSystem] No coin animation in this scene");
  }
  OnCoinValueChange.Invoke(old, updated, true);
  Store(updated);
}

bool CoinSystem::DecreaseBalance(int amount) {
  if (amount < 0) {
    Debug::LogWarning(Str("[CoinSystem] Refused to spend a negative amount of ", amount, " coins"));
    return false;
  }
  int old = Balance();
  // Spending the exact balance is allowed: 50 of 50 leaves 0, while 51 of 50 is refused.
  if (old < amount) return false;
  OnCoinValueChange.Invoke(old, old - amount, false);
  Store(old - amount);
  return true;
}

}  // namespace kestovar::CurrencyManager
