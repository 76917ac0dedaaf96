// The boot scene's ad manager object: the AdsManager with its ad unit ids (the eighteen tier
// ids and the resume id) and its log switch, as scene data.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds "AdsManager" in the scene being built. The boot loader (LoadHomeScreen) starts the ad
// network with these ids and loads the banners once it is ready.
engine::GameObject* BuildAdsManager();

}  // namespace game
