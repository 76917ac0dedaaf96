// The route scenes ("Ayodhya", "Mumbai", "AutoMaticWaterPlant"), built from assets/routes.
#pragma once

namespace game {

// Adds each route scene to the build list after the menu scenes.
void RegisterRouteScenes();

}  // namespace game
