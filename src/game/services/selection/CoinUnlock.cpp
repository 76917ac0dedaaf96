/*
 * Sells an entry's lasting unlock for coins. Ownership is tested first, then the wallet, and only
 * then are the key set and the coins taken, with the key removed again if the wallet refuses.
 */
#include "game/services/selection/CoinUnlock.h"

#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/economy/CoinSystem.h"

using engine::PlayerPrefs;
using kestovar::CurrencyManager::CoinSystem;

namespace selection {

std::string UnlockKey(int id) { return std::to_string(id); }

bool IsUnlockStored(int id) { return PlayerPrefs::HasKey(UnlockKey(id)); }

CoinUnlockResult BuyUnlockWithCoins(int id, int amount) {
  const std::string key = UnlockKey(id);
  // Comes before the wallet test, so an owned entry gives AlreadyOwned even when no wallet is
  // alive.
  if (PlayerPrefs::HasKey(key)) return CoinUnlockResult::AlreadyOwned;
  CoinSystem* wallet = CoinSystem::Instance.get();
  if (!wallet) {
    engine::Debug::LogError(engine::Str("[Selection] No coin wallet: the unlock ", key, " cannot be bought"));
    return CoinUnlockResult::NoWallet;
  }
  PlayerPrefs::SetInt(key, 1);
  // For id 12 and amount 500, key "12" is already 1 here; a refusal deletes it and gives
  // TooFewCoins.
  if (!wallet->DecreaseBalance(amount)) {
    // Nothing was saved since the key was set: taking it back leaves the store as it was.
    PlayerPrefs::DeleteKey(key);
    return CoinUnlockResult::TooFewCoins;
  }
  return CoinUnlockResult::Bought;
}

}  // namespace selection
