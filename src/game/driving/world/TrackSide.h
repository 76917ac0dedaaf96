// What the track-side volumes of a route share: the player's locomotive and the message banner.
#pragma once

#include <string>

namespace railroad {
class Locomotive;
}

namespace trackside {

// The player's locomotive: the current locomotive of the scene's TrainManager, or null.
railroad::Locomotive* PlayerLocomotive();
// True only when the player's locomotive exists and reads exactly 0 km/h. A scene without a
// train never counts as standing, so nothing waiting for a stop is released by it.
bool PlayerStanding();
// Shows (or queues) `heading` / `text` on the message banner for `seconds`.
void ShowBanner(const std::string& heading, const std::string& text, float seconds);

}  // namespace trackside
