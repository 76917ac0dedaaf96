// The store scene "Store": the store screen (GameStoreUi) with its home, selection and
// download screens and the five catalogue tabs (inactive until opened). The home menu's
// "Canvas/Home/Modes/StoreButton" loads it; its Back on the home screen loads the menu again.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

inline constexpr const char* kStoreSceneName = "Store";

// Builds the store scene (the build list's builder for kStoreSceneName).
void BuildStoreScene();
// The card template of the selection screen: a button with icon, heading, description, size
// and status labels, and a DLCComponent pointing at them.
engine::GameObject* BuildStoreCard();

}  // namespace game
