// The store's popups as built-in templates: "GameStoreDilouge" (the rewarded-ad confirmation)
// and "RouteSelectionDilougeBox" (the route picker for announcement packs).
#pragma once

namespace engine {
class GameObject;
}

namespace game {

engine::GameObject* BuildGameStoreDilouge();
engine::GameObject* BuildRouteSelectionDilougeBox();
// Registers both under their class names.
void RegisterStoreTemplates();

}  // namespace game
