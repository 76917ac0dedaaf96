// The ad overlay's built-in template "Ads".
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// A root canvas above the game's dialogs (the ad network's own canvas draws above it) with a
// raycaster, off until a flow starts, and the overlay's panel "Popup": a dimmed full-screen
// image that takes every press, with a "Loading ad..." label; hidden at start.
engine::GameObject* BuildAds();

// Registers "Ads".
void RegisterAdsTemplate();

}  // namespace game
