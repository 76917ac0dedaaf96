// The boot scene's app-open ad scheduler object (kept across scene loads).
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds "AppOpenAds" in the scene being built; it must exist before the ad network reports
// ready, which the boot loader asks for later.
engine::GameObject* BuildAppOpenAds();

}  // namespace game
