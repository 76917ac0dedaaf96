// What the locomotive and coach selection services share: the held entries, the selection,
// the lock test and the two ways to unlock, over either kind of entry. Each service forwards
// its interface to one of these and names the events its own way.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "game/core/ui/Popup.h"
#include "game/services/ads/Ads.h"
#include "game/services/selection/CoinUnlock.h"

namespace selection {

template <class Model, class Name, Name Model::*NameField>
class SelectionServiceCore {
 public:
  using Entry = std::shared_ptr<Model>;

  engine::Event<Entry> selected, panelOpen, purchase, purchaseFail, adUnlock, adUnlockFail;
  engine::Event<std::vector<Name>> listUpdated;
  engine::Event<Name> updated;
  Entry selectedEntry;
  std::map<Name, Entry> entries;

  // Holds `list` (an empty one changes nothing) and unlocks every free entry and every entry
  // whose id has a stored unlock; those are raised as one list when there are any. Entries
  // unlocked earlier in the run (by an ad) stay unlocked without being listed. False when
  // nothing was listed.
  bool Initialize(const std::vector<Entry>& list) {
    if (list.empty()) return false;
    entries.clear();
    std::vector<Name> unlocked;
    for (const auto& e : list) {
      if (!e) continue;
      entries[(*e).*NameField] = e;
      if (IsUnlockStored(e->id) || e->isFree) {
        e->isUnlocked = true;
        unlocked.push_back((*e).*NameField);
      }
    }
    if (unlocked.empty()) return false;
    listUpdated.Invoke(unlocked);
    return true;
  }

  // An available entry is announced, then selected; a locked one opens the unlock offer.
  void Select(const Entry& e) {
    if (!e) return;
    if (e->isUnlocked || e->isFree) {
      selected.Invoke(e);
      selectedEntry = e;
    } else {
      panelOpen.Invoke(e);
    }
  }

  // The listener of `purchase` marks the entry unlocked; the stored key is already on disk
  // with the debit when the events are raised.
  void Purchase(const Entry& e, const std::string& logPrefix) {
    if (!e) return;
    const Name name = (*e).*NameField;
    switch (BuyUnlockWithCoins(e->id, e->amount)) {
      case CoinUnlockResult::Bought:
        break;
      case CoinUnlockResult::AlreadyOwned:
        engine::Debug::Log(engine::Str(logPrefix, ToString(name), " is already bought under id ", e->id,
                                       "; no coins spent"));
        break;
      case CoinUnlockResult::TooFewCoins:
      case CoinUnlockResult::NoWallet:
        purchaseFail.Invoke(e);
        return;
    }
    purchase.Invoke(e);
    updated.Invoke(name);
  }

  // Shows a rewarded ad; the reward unlocks the entry for this run only (nothing is stored).
  // A result arriving after the service is gone is dropped.
  void UnlockViaAd(const Entry& e) {
    if (!e) return;
    auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup();
    if (!ads) {
      engine::Debug::LogWarning("[Selection] No ad overlay in this scene: the unlock by ad fails");
      adUnlockFail.Invoke(e);
      return;
    }
    std::weak_ptr<int> life = life_;
    ads->ShowRewardedAd(
        [this, life, e] {
          if (life.expired()) return;
          updated.Invoke((*e).*NameField);
          adUnlock.Invoke(e);
        },
        [this, life, e] {
          if (life.expired()) return;
          adUnlockFail.Invoke(e);
        },
        true);
  }

  bool HasAssetBundel() const { return selectedEntry && selectedEntry->assetBundleModel != nullptr; }

  Entry Find(Name name) const {
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
  }

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace selection
