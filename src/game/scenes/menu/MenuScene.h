// The menu scene "UI": the menu canvas that hosts the home screens, the store, the selection
// and mission screens and the settings screen, and the LoadingScreen that loads the route
// scenes behind its loading panel. Object paths are listed in the folder README.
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
