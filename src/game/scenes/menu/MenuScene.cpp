#include "game/scenes/menu/MenuScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/prompts/PromptPanels.h"
#include "game/scenes/menu/HomeMenu.h"
#include "game/scenes/menu/MenuAdsLoader.h"
#include "game/scenes/menu/MenuConsent.h"
#include "game/scenes/menu/MissionMenu.h"
#include "game/scenes/menu/PromotionBanner.h"
#include "game/scenes/menu/RewardScreens.h"
#include "game/scenes/menu/SelectionScreen.h"
#include "game/scenes/menu/MenuCampaigns.h"
#include "game/scenes/menu/SettingsScreen.h"

namespace game {

namespace ui = engine::ui;

namespace {

constexpr engine::Color kBackdrop{0.06f, 0.07f, 0.09f, 1};

// The loader sits above every menu screen, so its panel covers them while a route loads.
void BuildLoadingScreen() {
  engine::GameObject* root = ui::MakeCanvas("LoadingScreen", {.sortingOrder = 50});
  auto* loader = root->AddComponent<LoadingScreen>();
  loader->LoadingScreenObject = MakeLoadingPanel(root);
  loader->canShowAds = true;
  loader->knownScenes = MenuRouteScenes();
}

}  // namespace

const std::vector<std::string>& MenuRouteScenes() {
  static const std::vector<std::string> routes{"Ayodhya", "Mumbai", "AutoMaticWaterPlant"};
  return routes;
}

engine::GameObject* MakeLoadingPanel(engine::GameObject* parent) {
  engine::GameObject* panel = ui::MakeImage("LoadingPanel", parent, {.stretch = true}, {.color = kBackdrop})->gameObject();
  ui::MakeLabel("Text", panel, {.pos = {0, 0}, .size = {900, 120}}, {.text = "Loading...", .fontSize = 56});
  panel->SetActive(false);
  return panel;
}

void BuildMenuScene() {
  engine::GameObject* canvas = ui::MakeCanvas("Canvas");
  ui::MakeImage("Background", canvas, {.stretch = true}, {.color = kBackdrop, .raycastTarget = false});

  // --- Screens and objects of the menu, one call each, in drawing order (later on top) ---
  // Each screen builds itself under the menu canvas; the home menu, the store, the selection
  // and the mission screens join this list as they are built.
  BuildHomeMenu(canvas);
  BuildSelectionScreen(canvas);
  BuildMissionMenu(canvas);
  BuildRewardScreens(canvas);
  BuildSettingsScreen(canvas);
  BuildMenuCampaigns(canvas);
  BuildPrompts(canvas);
  BuildMenuAdsLoader();
  BuildMenuConsent();
  BuildPromotionBanner(canvas);
  // --- end of the list ---

  BuildLoadingScreen();
}

}  // namespace game
