// The no-internet popup's built-in template "InternetUi", and the boot scene's connectivity
// watcher object.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// A root canvas above the game's other popups and dialogs, its raycaster off until shown, with
// the panel "Popup": a dimmed full-screen image that takes every press, holding a box with a
// heading, a line of text and the "TryAgainButton"; hidden at start.
engine::GameObject* BuildInternetUi();

// Registers "InternetUi".
void RegisterInternetPopupTemplate();

// The root object "InternetManager" with the watcher; for the boot scene's builder.
engine::GameObject* BuildInternetManager();

}  // namespace game
