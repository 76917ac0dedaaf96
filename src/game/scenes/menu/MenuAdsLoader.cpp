/*
 * Creates a new object, adds the ad loader component to it, sets its delays and logging, and
 * returns the object.
 */
#include "game/scenes/menu/MenuAdsLoader.h"

#include "engine/core/GameObject.h"
#include "game/services/ads/AdsLoader.h"

namespace game {

engine::GameObject* BuildMenuAdsLoader() {
  auto* go = engine::GameObject::Create("AdsLoader");
  auto* loader = go->AddComponent<AdsLoader>();
  loader->delayRewardAdLoadTime = 2;
  loader->delayInterstitialAdLoadTime = 3;
  loader->enableDetailedLogs = true;
  return go;
}

}  // namespace game
