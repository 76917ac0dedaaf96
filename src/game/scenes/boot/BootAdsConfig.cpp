/*
 * Creates two separate objects with one component each; the server settings current at build time
 * decide the switch address, while the second component gets no field set.
 */
#include "game/scenes/boot/BootAdsConfig.h"

#include "engine/core/GameObject.h"
#include "engine/net/ServerSettings.h"
#include "game/services/ads/AdmobRemoteController.h"
#include "game/services/ads/AdsConfig.h"

namespace game {

void BuildRemoteAdConfig() {
  auto* switches = engine::GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
  switches->adsEndPoint = engine::ServerSettings::Current().Url("/KVR/AdSwitches.php");
  engine::GameObject::Create("AdmobRemoteController")->AddComponent<AdmobRemoteController>();
}

}  // namespace game
