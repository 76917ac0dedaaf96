// The boot scene's store manager object.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds "GameStoreManager" in the scene being built: the app-wide keeper of the player's
// downloaded and applied store content (it loads the list files when it starts).
engine::GameObject* BuildGameStoreManager();

}  // namespace game
