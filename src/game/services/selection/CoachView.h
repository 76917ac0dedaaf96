// The selection screen's coach list: the twin of LocomotiveView, over CoachDB's entries.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/selection/SelectionModels.h"

class CoachView : public engine::Component {
 public:
  // The tapped button's view model; the selection controller listens.
  static engine::Event<CoachViewModelPtr> OnCoachSelect;

  // Scene data: one view model per list button.
  std::vector<CoachViewModelPtr> coachViewModels;
  // Built at creation: the first view model of each name.
  std::map<CoachNames, CoachViewModelPtr> coachDB;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void UpdateCoaches(const std::vector<CoachNames>& names);
  void UpdateCoach(CoachNames name);

 private:
  engine::Subscription onUpdateCoaches_, onUpdateCoach_;
};
