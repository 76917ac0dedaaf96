#include "game/scenes/boot/GameScenes.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/scenes/boot/BootAds.h"
#include "game/scenes/boot/BootAdsConfig.h"
#include "game/scenes/routes/RouteScenes.h"
#include "game/scenes/templates/Templates.h"

namespace game {

namespace {
// Until the boot flow exists the boot scene only says that the game is up.
struct BootPlaceholder : engine::Component {
  void Start() override { engine::Debug::Log("[Boot] trainsim started"); }
};
}  // namespace

void RegisterGameScenes() {
  engine::SceneManager::ClearBuildList();
  engine::SceneManager::AddToBuild("Boot", [] {
    // App-wide services first: each makes itself the single instance and survives scene loads;
    // the copies a later visit to this scene makes destroy themselves.
    BuildAudioManager();
    BuildCoinSystem();
    BuildAdsManager();
    BuildRemoteAdConfig();
    engine::GameObject::Create("Boot")->AddComponent<BootPlaceholder>();
  });
  engine::SceneManager::AddToBuild("UI", [] { engine::GameObject::Create("UI"); });
  RegisterBuiltInTemplates();
  RegisterRouteScenes();
}

}  // namespace game
