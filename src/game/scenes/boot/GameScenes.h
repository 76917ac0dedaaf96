// Registers every scene of the game in its build order and every built-in template.
#pragma once

namespace game {

// Build list: 0 the boot scene, 1 "UI", then the store scene and the route scenes by name.
void RegisterGameScenes();

// The boot scene's app-wide services, built into the scene being built: menu audio, coin
// wallet, analytics, ad manager and its remote configuration, loading promotion, store manager,
// selection catalogues and connectivity watcher. Each makes itself the run's single instance
// and survives scene loads. The boot scene adds its loader of the menu; a drive started
// straight on a route builds these alone.
void BuildAppServices();

}  // namespace game
