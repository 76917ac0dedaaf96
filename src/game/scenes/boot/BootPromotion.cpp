#include "game/scenes/boot/BootPromotion.h"

#include "engine/core/GameObject.h"
#include "game/services/engagement/PromotionBannerController.h"

namespace game {

engine::GameObject* BuildPromotionBanner() {
  // The record's address comes from the server settings when the controller starts; the local
  // content server answers a record with no event, so a run without a network has no picture.
  auto* go = engine::GameObject::Create("PromotionBannerController");
  go->AddComponent<PromotionBannerController>();
  return go;
}

}  // namespace game
