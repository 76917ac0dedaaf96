// The coach selection service: the twin of LocomotiveUiService over CoachDB's entries.
#pragma once

#include "game/services/selection/ICoachUi.h"
#include "game/services/selection/SelectionServiceCore.h"

// Passes each call on to core_, which holds the entries, the selected entry and the events; the
// class keeps no other state. The event getters return references into the core, so a listener
// attaches to the very event the core holds.
class CoachUiService : public ICoachUi {
 public:
  EntryEvent& OnSelectionPannelOpen() override { return core_.panelOpen; }
  EntryEvent& OnCoachSelected() override { return core_.selected; }
  EntryEvent& OnCoachPurchase() override { return core_.purchase; }
  EntryEvent& OnCoachPurchaseFail() override { return core_.purchaseFail; }
  EntryEvent& OnCoachUnlockViaAd() override { return core_.adUnlock; }
  EntryEvent& OnCoachUnlockViaAdFailed() override { return core_.adUnlockFail; }
  NamesEvent& CoachesUpdated() override { return core_.listUpdated; }
  NameEvent& CoachUpdated() override { return core_.updated; }

  CoachUiModelPtr SelectedCoach() const override { return core_.selectedEntry; }
  // Only stores the entry and raises no event; null clears the selection.
  void SetSelectedCoach(CoachUiModelPtr entry) override { core_.selectedEntry = std::move(entry); }

  // The core's result, which LocomotiveUiService tests to log a refused list, is dropped here, and
  // an empty list is passed on too.
  void Initialize(const std::vector<CoachUiModelPtr>& entries) override { core_.Initialize(entries); }
  void SelectCoach(const CoachUiModelPtr& entry) override { core_.Select(entry); }
  void PurchaseViaCoins(const CoachUiModelPtr& entry) override { core_.Purchase(entry, "[CoachUiService] "); }
  void UnlockViaAd(const CoachUiModelPtr& entry) override { core_.UnlockViaAd(entry); }
  bool HasAssetBundel() const override { return core_.HasAssetBundel(); }
  CoachUiModelPtr GetModelByCoachName(CoachNames name) const override { return core_.Find(name); }

  // A reference to the core's own map, not a copy, so it must not outlive the service.
  const std::map<CoachNames, CoachUiModelPtr>& mapCoachData() const { return core_.entries; }

 private:
  // The last template argument is the member pointer that tells the shared core which field of the
  // record is its key.
  selection::SelectionServiceCore<CoachUiModel, CoachNames, &CoachUiModel::coachName> core_;
};
