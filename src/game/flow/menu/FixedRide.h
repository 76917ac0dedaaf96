// The fixed trains of the menu's ride starts and the one call that starts such a ride: the
// train goes into the selection and the route is loaded through the menu's LoadingScreen.
#pragma once

#include <string>

namespace menu_rides {

// Which fixed train: quick play drives WAP7_TORVE with the MAHAMANA rake, career WAP7_KORDAN
// with the MAHAMANA rake.
enum class FixedTrain { QuickPlay, Career };

// Chooses the train whatever its lock state and starts loading `route` without a further ad.
// False, with an error log, when the menu has no loader to start it with.
bool StartFixedRide(FixedTrain train, const std::string& route);

}  // namespace menu_rides
