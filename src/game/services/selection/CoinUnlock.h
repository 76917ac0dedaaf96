// Unlocks bought with coins, kept in the key-value store under the entry's id written as
// decimal text ("12"), value 1. Only the key's presence counts. Locomotive and coach entries
// share this key space, so their ids are kept apart in the catalogues.
#pragma once

#include <string>

namespace selection {

// "12" for id 12.
std::string UnlockKey(int id);
// The unlock of `id` is stored (whatever its value).
bool IsUnlockStored(int id);

enum class CoinUnlockResult {
  Bought,          // the coins were spent and the unlock stored, both in one save
  AlreadyOwned,    // the id's unlock was stored before: nothing was spent
  TooFewCoins,     // the balance is below the price: nothing changed
  NoWallet,        // no coin wallet is alive: nothing changed
};

// Spends `amount` coins on the unlock of `id`. The unlock key is set before the wallet spends,
// so the wallet's flush writes it with the new balance: a crash keeps both or neither.
CoinUnlockResult BuyUnlockWithCoins(int id, int amount);

}  // namespace selection
