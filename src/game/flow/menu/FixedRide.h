// The fixed trains of the menu's ride starts and the one call that starts such a ride.
//
// With the custom-mode selection screen in the scene the train goes into its selection
// services (whatever the entries' lock state) and its train preparation loads the route
// without a further ad. A menu without that screen, or without the catalogues of the boot
// scene, hands the same train to TrainSelector itself and loads the route through the menu's
// LoadingScreen.
#pragma once

#include <string>

#include "game/services/selection/SelectionNames.h"

namespace menu_rides {

// Which fixed train: quick play drives WAP7_TORVE with the MAHAMANA rake, career WAP7_KORDAN
// with the MAHAMANA rake.
enum class FixedTrain { QuickPlay, Career };

LocomotiveNames LocomotiveOf(FixedTrain train);
CoachNames CoachOf(FixedTrain train);

// A train preparation runs: a ride start now would be refused.
bool RidePreparing();

// Chooses the train and starts its ride on `route`. False when nothing was started: a train
// preparation is already running (a second tap), or the menu has no way to load a route (an
// error log).
bool StartFixedRide(FixedTrain train, const std::string& route);

}  // namespace menu_rides
