// The locomotive selection service as the selection screen sees it. Its events are the
// service's; subscribe to them (each Subscribe is an add, resetting the Subscription a remove).
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "game/services/selection/SelectionModels.h"

class ILocomotiveUi {
 public:
  using EntryEvent = engine::Event<LocomotiveUiModelPtr>;
  using NamesEvent = engine::Event<std::vector<LocomotiveNames>>;
  using NameEvent = engine::Event<LocomotiveNames>;

  virtual ~ILocomotiveUi() = default;

  virtual EntryEvent& OnSelectionPannelOpen() = 0;         // a locked entry was tapped
  virtual EntryEvent& OnLocomotiveSelected() = 0;          // an available entry was chosen
  virtual EntryEvent& OnLocomotivePurchase() = 0;          // bought with coins
  virtual EntryEvent& OnLocomotivePurchaseFail() = 0;      // not bought: too few coins or no wallet
  virtual EntryEvent& OnLocomotiveUnlockViaAd() = 0;       // unlocked for this run by an ad
  virtual EntryEvent& OnLocomotiveUnlockViaAdFailed() = 0; // no ad, or no reward
  virtual NamesEvent& LocomotivesUpdated() = 0;            // the entries found unlocked by Initialize
  virtual NameEvent& LocomotiveUpdated() = 0;              // one entry was just unlocked

  virtual LocomotiveUiModelPtr SelectedLocomotive() const = 0;
  // Selects without any lock test (default and fixed trains, downloaded liveries).
  virtual void SetSelectedLocomotive(LocomotiveUiModelPtr entry) = 0;

  virtual void Initialize(const std::vector<LocomotiveUiModelPtr>& entries) = 0;
  virtual void SelectLocomotive(const LocomotiveUiModelPtr& entry) = 0;
  virtual void PurchaseViaCoins(const LocomotiveUiModelPtr& entry) = 0;
  virtual void UnlockViaAd(const LocomotiveUiModelPtr& entry) = 0;
  // The selected entry has a livery bundle.
  virtual bool HasAssetBundel() const = 0;
  // The held entry of `name`, or null.
  virtual LocomotiveUiModelPtr GetModelByLocoName(LocomotiveNames name) const = 0;
};
