/*
 * Holds the storage of the four static unlock events and clears their listeners together in one
 * static reset.
 */
#include "game/services/selection/SelectionRelays.h"

#include "engine/core/StaticReset.h"

engine::Event<std::vector<LocomotiveNames>> SelectionRelays::UpdateLocomotives;
engine::Event<LocomotiveNames> SelectionRelays::UpdateLocomotive;
engine::Event<std::vector<CoachNames>> SelectionRelays::UpdateCoaches;
engine::Event<CoachNames> SelectionRelays::UpdateCoach;

namespace {
// A relay added above needs its own Clear here, or its listeners outlast the reset.
engine::StaticReset staticReset("SelectionRelays", [] {
  SelectionRelays::UpdateLocomotives.Clear();
  SelectionRelays::UpdateLocomotive.Clear();
  SelectionRelays::UpdateCoaches.Clear();
  SelectionRelays::UpdateCoach.Clear();
});
}  // namespace
