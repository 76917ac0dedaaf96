// The menu scene "UI": the menu canvas that hosts the home screens, the store, the selection
// and mission screens and the settings screen, and the LoadingScreen that loads the route
// scenes behind its loading panel. Paths scripts press or look for:
//   Canvas                          the menu canvas every menu screen builds under
//   Canvas/Home/SettingsButton      opens the settings screen (the home menu: src/game/flow/menu/README.md)
//   Canvas/SettingsScreen/...       the settings screen (src/game/flow/settings/README.md)
//   LoadingScreen/LoadingPanel      the loader's panel, over every menu screen while a route loads
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// The route scenes the menu may load; any other name given to the loader is refused.
const std::vector<std::string>& MenuRouteScenes();

// The scene builder of "UI" (build index 1).
void BuildMenuScene();

// A full-screen "LoadingPanel" under `parent`: an opaque backdrop with "Loading..." in the
// middle, built inactive. The boot scene and the menu scene both use it.
engine::GameObject* MakeLoadingPanel(engine::GameObject* parent);

}  // namespace game
