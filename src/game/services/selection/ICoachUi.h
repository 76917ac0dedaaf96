// The coach selection service as the selection screen sees it: the twin of ILocomotiveUi.
#pragma once

#include "game/services/selection/SelectionModels.h"
#include "game/services/selection/SelectionUi.h"

class ICoachUi : public selection::SelectionUi<CoachUiModel, CoachNames> {
 public:
  virtual EntryEvent& OnCoachSelected() = 0;           // an available entry was chosen
  virtual EntryEvent& OnCoachPurchase() = 0;           // bought with coins
  virtual EntryEvent& OnCoachPurchaseFail() = 0;       // not bought: too few coins or no wallet
  virtual EntryEvent& OnCoachUnlockViaAd() = 0;        // unlocked for this run by an ad
  virtual EntryEvent& OnCoachUnlockViaAdFailed() = 0;  // no ad, or no reward
  virtual NamesEvent& CoachesUpdated() = 0;            // the entries found unlocked by Initialize
  virtual NameEvent& CoachUpdated() = 0;               // one entry was just unlocked

  virtual CoachUiModelPtr SelectedCoach() const = 0;
  // Selects without any lock test.
  virtual void SetSelectedCoach(CoachUiModelPtr entry) = 0;
  virtual void SelectCoach(const CoachUiModelPtr& entry) = 0;
  // The held entry of `name`, or null.
  virtual CoachUiModelPtr GetModelByCoachName(CoachNames name) const = 0;
};
