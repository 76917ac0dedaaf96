#include "game/scenes/boot/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/boot/LoadHomeScreen.h"
#include "game/scenes/boot/BootAnalytics.h"
#include "game/scenes/boot/BootAds.h"
#include "game/scenes/boot/BootAdsConfig.h"
#include "game/scenes/boot/BootAppOpenAds.h"
#include "game/scenes/boot/BootPromotion.h"
#include "game/scenes/boot/BootSelection.h"
#include "game/scenes/boot/BootStore.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/scenes/routes/RouteScenes.h"
#include "game/scenes/store/StoreScene.h"
#include "game/scenes/templates/InternetPopupTemplate.h"
#include "game/scenes/templates/Templates.h"

namespace game {

namespace ui = engine::ui;

namespace {

// Shown when every attempt to load the menu failed: the player can try again instead of
// looking at an empty boot scene.
engine::GameObject* MakeErrorPanel(engine::GameObject* parent, LoadHomeScreen* loader) {
  engine::GameObject* panel =
      ui::MakeImage("ErrorPanel", parent, {.stretch = true}, {.color = {0.06f, 0.07f, 0.09f, 1}})->gameObject();
  ui::MakeLabel("Heading", panel, {.pos = {0, 160}, .size = {1200, 100}}, {.text = "Loading failed", .fontSize = 60});
  ui::MakeLabel("Message", panel, {.pos = {0, 40}, .size = {1400, 120}},
                {.text = "The menu could not be loaded.", .fontSize = 40});
  ui::MakeButton("RetryButton", panel, {.pos = {0, -140}, .size = {420, 110}},
                 {.caption = "Retry", .color = {0.2f, 0.55f, 0.3f, 1}, .fontSize = 40,
                  .onClick = ui::Call(loader, &LoadHomeScreen::Retry)});
  panel->SetActive(false);
  return panel;
}

// The window's mouse and real touches reach a scene's buttons only through its EventSystem;
// presses by path work without one, so a scene that lacks it looks fine to scripts alone.
void BuildEventSystem() { engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>(); }

void BuildBootLoader() {
  engine::GameObject* canvas = ui::MakeCanvas("BootCanvas", {.sortingOrder = 50});
  auto* loader = canvas->AddComponent<LoadHomeScreen>();
  loader->loadingScreenObject = MakeLoadingPanel(canvas);
  loader->errorScreenObject = MakeErrorPanel(canvas, loader);
}

}  // namespace

void BuildAppServices() {
  BuildAudioManager();
  BuildCoinSystem();
  BuildFirebaseInit();
  BuildAdsManager();
  BuildAppOpenAds();
  BuildRemoteAdConfig();
  BuildPromotionBanner();
  BuildGameStoreManager();
  BuildSelectionCatalogues();
  BuildInternetManager();
}

void RegisterGameScenes() {
  engine::SceneManager::ClearBuildList();
  engine::SceneManager::AddToBuild("Boot", [] {
    // App-wide services first; the copies a later visit to this scene makes destroy themselves.
    BuildAppServices();
    BuildBootLoader();
    BuildEventSystem();
  });
  engine::SceneManager::AddToBuild("UI", [] {
    BuildMenuScene();
    BuildEventSystem();
  });
  engine::SceneManager::AddToBuild(kStoreSceneName, [] {
    BuildStoreScene();
    BuildEventSystem();
  });
  RegisterBuiltInTemplates();
  RegisterRouteScenes();
}

}  // namespace game
