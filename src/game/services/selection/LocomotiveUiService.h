// The locomotive selection service: a plain object the selection screen makes for each visit
// of the menu scene and initialises from LocomotiveDB. See ILocomotiveUi and the folder README.
#pragma once

#include "game/services/selection/ILocomotiveUi.h"
#include "game/services/selection/SelectionServiceCore.h"

class LocomotiveUiService : public ILocomotiveUi {
 public:
  EntryEvent& OnSelectionPannelOpen() override { return core_.panelOpen; }
  EntryEvent& OnLocomotiveSelected() override { return core_.selected; }
  EntryEvent& OnLocomotivePurchase() override { return core_.purchase; }
  EntryEvent& OnLocomotivePurchaseFail() override { return core_.purchaseFail; }
  EntryEvent& OnLocomotiveUnlockViaAd() override { return core_.adUnlock; }
  EntryEvent& OnLocomotiveUnlockViaAdFailed() override { return core_.adUnlockFail; }
  NamesEvent& LocomotivesUpdated() override { return core_.listUpdated; }
  NameEvent& LocomotiveUpdated() override { return core_.updated; }

  LocomotiveUiModelPtr SelectedLocomotive() const override { return core_.selectedEntry; }
  void SetSelectedLocomotive(LocomotiveUiModelPtr entry) override { core_.selectedEntry = std::move(entry); }

  void Initialize(const std::vector<LocomotiveUiModelPtr>& entries) override;
  void SelectLocomotive(const LocomotiveUiModelPtr& entry) override { core_.Select(entry); }
  void PurchaseViaCoins(const LocomotiveUiModelPtr& entry) override;
  void UnlockViaAd(const LocomotiveUiModelPtr& entry) override { core_.UnlockViaAd(entry); }
  bool HasAssetBundel() const override { return core_.HasAssetBundel(); }
  LocomotiveUiModelPtr GetModelByLocoName(LocomotiveNames name) const override { return core_.Find(name); }

  // The held entries by name (made by Initialize).
  const std::map<LocomotiveNames, LocomotiveUiModelPtr>& mapLocomotiveData() const { return core_.entries; }

 private:
  selection::SelectionServiceCore<LocomotiveUiModel, LocomotiveNames, &LocomotiveUiModel::locomotiveName> core_;
};
