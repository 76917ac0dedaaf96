// The selection screen's unlock news, relayed to the list views: the selection controller
// raises these (its UpdateLocomotives, UpdateLocomotive, UpdateCoaches and UpdateCoach), the
// views listen while enabled. They live here, below the controller, so the views need not
// know it.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "game/services/selection/SelectionNames.h"

struct SelectionRelays {
  static engine::Event<std::vector<LocomotiveNames>> UpdateLocomotives;
  static engine::Event<LocomotiveNames> UpdateLocomotive;
  static engine::Event<std::vector<CoachNames>> UpdateCoaches;
  static engine::Event<CoachNames> UpdateCoach;
};
