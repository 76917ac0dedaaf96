// The boot scene's loading promotion object.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds "PromotionBannerController" in the scene being built; it fetches the promotion record
// from the maker's server when it starts.
engine::GameObject* BuildPromotionBanner();

}  // namespace game
