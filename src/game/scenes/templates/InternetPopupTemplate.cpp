/*
 * Builds the connection popup and, independently of it, an object carrying InternetManager. The
 * popup's builder is registered with Resources by name, while the manager is made by calling
 * BuildInternetManager directly. InternetUi sits on the popup's active root and holds references
 * to the hidden panel, the retry button and the raycaster.
 */
#include "game/scenes/templates/InternetPopupTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/connectivity/InternetManager.h"
#include "game/flow/connectivity/InternetUi.h"

using namespace engine;

namespace game {

namespace {
// Above the ad overlay (400) and everything below it: nothing else in the game can be used
// while the connection is down. The ad network's own canvas still draws on top.
constexpr int kSortingOrder = 500;
const Color kShade{0, 0, 0, 0.8f};
const Color kBox{0.12f, 0.14f, 0.18f, 1};
const Color kPrimary{0.15f, 0.55f, 0.95f, 1};
}  // namespace

GameObject* BuildInternetUi() {
  GameObject* root = ui::MakeCanvas(InternetUi::kTemplateName, {.sortingOrder = kSortingOrder});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  // With the highest order among the game's canvases, this one must not take presses while hidden.
  // Showing the popup therefore needs two steps: activating the panel and enabling the raycaster.
  raycaster->SetEnabled(false);
  auto* popup = root->AddComponent<InternetUi>();

  GameObject* panel = ui::MakeImage("Popup", root, {.stretch = true}, {.color = kShade})->gameObject();
  GameObject* box = ui::MakeImage("Box", panel, {.size = {1000, 560}}, {.color = kBox})->gameObject();
  ui::MakeLabel("Heading", box, {.pos = {0, 180}, .size = {900, 90}}, {.text = "No Internet Connection", .fontSize = 52});
  ui::MakeLabel("Description", box, {.pos = {0, 30}, .size = {900, 180}},
                {.text = "Please check your connection and try again.", .fontSize = 36});
  // No action is bound here; InternetUi receives the button itself through `tryAgain`.
  Button* tryAgain = ui::MakeButton("TryAgainButton", box, {.pos = {0, -180}, .size = {420, 110}},
                                    {.caption = "Try Again", .color = kPrimary, .fontSize = 36});
  panel->SetActive(false);

  popup->internetUi = panel;
  popup->tryAgain = tryAgain;
  popup->graphicRaycaster = raycaster;
  return root;
}

void RegisterInternetPopupTemplate() { Resources::Register(InternetUi::kTemplateName, BuildInternetUi); }

GameObject* BuildInternetManager() {
  auto* go = GameObject::Create("InternetManager");
  go->AddComponent<InternetManager>();
  return go;
}

}  // namespace game
