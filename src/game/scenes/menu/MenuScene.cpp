#include "game/scenes/menu/MenuScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/prompts/PromptPanels.h"
#include "game/scenes/menu/MenuAdsLoader.h"
#include "game/scenes/menu/MenuConsent.h"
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

// Until the home menu's screen stack exists, the way into the menus that are built: a title and
// the settings button.
void BuildHome(engine::GameObject* canvas) {
  engine::GameObject* home = ui::MakeRect("Home", canvas, {.stretch = true});
  ui::MakeLabel("Title", home, {.anchor = ui::kTop, .pos = {0, -160}, .size = {1400, 140}},
                {.text = "trainsim", .fontSize = 96});
  ui::MakeButton("SettingsButton", home, {.anchor = ui::kTopRight, .pos = {-120, -90}, .size = {200, 100}},
                 {.caption = "Settings", .color = {0.2f, 0.35f, 0.55f, 1}, .fontSize = 34, .onClick = [] {
                    // The window is built hidden, and a hidden object is found only through its parent.
                    engine::GameObject* screen = engine::GameObject::Find("Canvas/SettingsScreen");
                    engine::Transform* window = screen ? screen->transform()->Find("Window") : nullptr;
                    if (window) window->gameObject()->SetActive(true);
                  }});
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
  BuildHome(canvas);
  BuildSettingsScreen(canvas);
  BuildMenuCampaigns(canvas);
  BuildPrompts(canvas);
  BuildMenuAdsLoader();
  BuildMenuConsent();
  // --- end of the list ---

  BuildLoadingScreen();
}

}  // namespace game
