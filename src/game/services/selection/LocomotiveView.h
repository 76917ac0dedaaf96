// The selection screen's locomotive list: turns a tap on a list button into
// OnLocomotiveSelect with that button's view model, and hides the lock icon of every entry that
// becomes available. Lock icons are never shown again by code; their first state is scene data.
//
// Besides the relayed unlock news, an enabled view hides the icons of the entries LocomotiveDB
// already holds as available (free, or unlocked earlier in the run), so a list that was
// inactive when the news came, or an entry unlocked by an ad on an earlier visit, shows right.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/selection/SelectionModels.h"

class LocomotiveView : public engine::Component {
 public:
  // The tapped button's view model; the selection controller listens.
  static engine::Event<LocomotiveViewModelPtr> OnLocomotiveSelect;

  // Scene data: one view model per list button.
  std::vector<LocomotiveViewModelPtr> locomotiveViewModel;
  // Built at creation: the first view model of each name.
  std::map<LocomotiveNames, LocomotiveViewModelPtr> locoDB;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void UpdateLocomotives(const std::vector<LocomotiveNames>& names);
  void UpdateLocomotive(LocomotiveNames name);

 private:
  engine::Subscription onUpdateLocomotives_, onUpdateLocomotive_;
};
