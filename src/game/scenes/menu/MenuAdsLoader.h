// The menu scene's start-up ad preloader.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds "AdsLoader" (delays 2 s and 3 s, detailed logs on) in the scene being built.
engine::GameObject* BuildMenuAdsLoader();

}  // namespace game
