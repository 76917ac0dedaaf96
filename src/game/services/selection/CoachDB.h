// The coach-rake catalogue: the built-in coach rakes of the selection screen, keyed by name.
// Kept for the whole run like LocomotiveDB. With enableLogs it reports its creation and every
// look-up.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/selection/SelectionModels.h"

class CoachDB : public engine::Component {
 public:
  // Scene data: the entries, in list order. A name occurs at most once.
  std::vector<CoachUiModelPtr> coachUiModel;
  bool enableLogs = false;
  // Built from coachUiModel at creation.
  std::map<CoachNames, CoachUiModelPtr> coachModel;
  static engine::Ref<CoachDB> instance;

  const std::vector<CoachUiModelPtr>& CoachUiModel() const { return coachUiModel; }
  void SetCoachUiModel(std::vector<CoachUiModelPtr> entries) { coachUiModel = std::move(entries); }

  // The entry of `name`, or null.
  CoachUiModelPtr Get(CoachNames name) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Log(const std::string& text) const;
};
