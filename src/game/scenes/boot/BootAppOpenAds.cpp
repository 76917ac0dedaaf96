/*
 * Creates an object with the AppOpenAds component, sets no fields and returns the object.
 */
#include "game/scenes/boot/BootAppOpenAds.h"

#include "engine/core/GameObject.h"
#include "game/services/ads/AppOpenAds.h"

namespace game {

engine::GameObject* BuildAppOpenAds() {
  auto* go = engine::GameObject::Create("AppOpenAds");
  go->AddComponent<AppOpenAds>();
  return go;
}

}  // namespace game
