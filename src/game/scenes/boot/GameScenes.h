// Registers every scene of the game in its build order and every built-in template.
#pragma once

namespace game {

// Build list: 0 the boot scene, 1 "UI", then the store scene and the route scenes by name.
void RegisterGameScenes();

}  // namespace game
