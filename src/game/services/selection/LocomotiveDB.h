// The locomotive catalogue: the built-in locomotive liveries of the selection screen, keyed by
// name. Lives in the boot scene and is kept for the whole run; a copy made by a later load of
// the boot scene destroys itself (after indexing its own entries, as every copy does).
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/selection/SelectionModels.h"

class LocomotiveDB : public engine::Component {
 public:
  // Scene data: the entries, in list order. A name occurs at most once.
  std::vector<LocomotiveUiModelPtr> locomotiveUiModel;
  // Built from locomotiveUiModel at creation.
  std::map<LocomotiveNames, LocomotiveUiModelPtr> locomotiveModel;
  // The kept catalogue; empty before the boot scene and once it is destroyed.
  static engine::Ref<LocomotiveDB> instance;

  const std::vector<LocomotiveUiModelPtr>& LocomotiveUiModel() const { return locomotiveUiModel; }
  void SetLocomotiveUiModel(std::vector<LocomotiveUiModelPtr> entries) { locomotiveUiModel = std::move(entries); }

  // The entry of `name`, or null.
  LocomotiveUiModelPtr Get(LocomotiveNames name) const;

  void Awake() override;
  void OnDestroy() override;
};
