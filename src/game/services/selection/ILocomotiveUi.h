// The locomotive selection service as the selection screen sees it (see SelectionUi for what it
// shares with the coach one).
#pragma once

#include "game/services/selection/SelectionModels.h"
#include "game/services/selection/SelectionUi.h"

class ILocomotiveUi : public selection::SelectionUi<LocomotiveUiModel, LocomotiveNames> {
 public:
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
  virtual void SelectLocomotive(const LocomotiveUiModelPtr& entry) = 0;
  // The held entry of `name`, or null.
  virtual LocomotiveUiModelPtr GetModelByLocoName(LocomotiveNames name) const = 0;
};
