// What the locomotive and coach selection services share as the selection screen sees them:
// ILocomotiveUi and ICoachUi derive from it and add the members each names its own way. Its
// events are the service's; subscribe to them (each Subscribe is an add, resetting the
// Subscription a remove).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace selection {

template <class Model, class Name>
class SelectionUi {
 public:
  using Entry = std::shared_ptr<Model>;
  using EntryEvent = engine::Event<Entry>;
  using NamesEvent = engine::Event<std::vector<Name>>;
  using NameEvent = engine::Event<Name>;

  virtual ~SelectionUi() = default;

  virtual EntryEvent& OnSelectionPannelOpen() = 0;  // a locked entry was tapped

  virtual void Initialize(const std::vector<Entry>& entries) = 0;
  virtual void PurchaseViaCoins(const Entry& entry) = 0;
  virtual void UnlockViaAd(const Entry& entry) = 0;
  // The selected entry has a livery bundle.
  virtual bool HasAssetBundel() const = 0;
};

}  // namespace selection
