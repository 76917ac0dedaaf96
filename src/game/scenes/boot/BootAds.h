// The boot scene's ad manager object: the AdsManager with its ad unit ids (the eighteen tier
// ids and the resume id) and its log switch, as scene data.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds "AdsManager" in the scene being built. Until the boot loader exists, the object also
// starts the ad network when it starts and, once the network is ready, loads the standard
// banner and the medium rectangle at the top left, as the boot loader will.
engine::GameObject* BuildAdsManager();

}  // namespace game
