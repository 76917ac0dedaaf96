/*
 * Builds two popups as root canvases and registers their builders under the names the dialog
 * classes declare. In both, the dialog component sits on the root, which stays active, while the
 * shaded backdrop and the panel below it start transparent and inactive. The builders hand the
 * dialog references to these parts, and button presses go back to the dialog's methods.
 */
#include "game/scenes/store/StoreTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/store/GameStoreDilouge.h"
#include "game/flow/store/RouteSelectionDilougeBox.h"

using namespace engine;

namespace game {

namespace {

// Above the progress popup (150), below the dialog box (200) and the ad overlay (400).
constexpr int kRouteDialogOrder = 170;
// The higher order draws on top, so a confirmation at 180 covers a route picker at 170 if both are
// open.
constexpr int kConfirmDialogOrder = 180;
const Color kPanel{0.12f, 0.14f, 0.18f, 1};
const Color kPrimary{0.15f, 0.55f, 0.95f, 1};
const Color kSecondary{0.35f, 0.38f, 0.42f, 1};
const Color kShade{0, 0, 0, 0.6f};
const Color kMark{0.3f, 0.85f, 0.4f, 1};

// A hidden, transparent group: the popups fade their parts in from nothing.
CanvasGroup* HiddenGroup(GameObject* go) {
  auto* group = go->AddComponent<CanvasGroup>();
  group->alpha = 0;
  // Alpha only changes how the group looks; deactivating the object also keeps its image from
  // taking presses.
  go->SetActive(false);
  return group;
}

}  // namespace

// A dimmed backdrop and a centred panel with a heading, a text, the primary button (its
// action set by each Show) and a "Close" button.
GameObject* BuildGameStoreDilouge() {
  GameObject* root = ui::MakeCanvas(GameStoreDilouge::kTemplateName, {.sortingOrder = kConfirmDialogOrder});
  auto* dialog = root->AddComponent<GameStoreDilouge>();
  dialog->graphicRaycaster = root->GetComponent<GraphicRaycaster>();

  GameObject* background = ui::MakeImage("Background", root, {.stretch = true}, {.color = kShade})->gameObject();
  GameObject* popup = ui::MakeImage("Popup", root, {.size = {1200, 640}}, {.color = kPanel})->gameObject();
  dialog->heading = ui::MakeLabel("Heading", popup, {.pos = {0, 230}, .size = {1100, 90}}, {.fontSize = 50});
  dialog->description = ui::MakeLabel("Description", popup, {.pos = {0, 50}, .size = {1100, 240}}, {.fontSize = 36});
  // Both name the item by the server's title, which is shown as written, never read as styling.
  dialog->heading->richText = false;
  dialog->description->richText = false;
  // The buttons mirror each other about the panel's middle: this one spans 20 to 480 and Close
  // spans -480 to -20, leaving 40 between them.
  dialog->primaryButton =
      ui::MakeButton("PrimaryButton", popup, {.pos = {250, -220}, .size = {460, 110}}, {.color = kPrimary, .fontSize = 36});
  // The button starts without a caption, so its label is kept alongside for the wording to be set
  // later.
  dialog->primaryButtonText = ui::CaptionOf(dialog->primaryButton.get());
  dialog->secondaryButton =
      ui::MakeButton("SecondaryButton", popup, {.pos = {-250, -220}, .size = {460, 110}},
                     {.caption = "Close", .color = kSecondary, .fontSize = 36,
                      .onClick = ui::Call(dialog, &GameStoreDilouge::close)});
  // Backdrop and panel get a group each instead of one on the root, so they can be faded
  // separately.
  dialog->background = HiddenGroup(background);
  dialog->popup = HiddenGroup(popup);
  return root;
}

// A dimmed backdrop and a panel with one card per route (its background tinted and a mark
// shown when picked), an Apply button and a close button.
GameObject* BuildRouteSelectionDilougeBox() {
  GameObject* root =
      ui::MakeCanvas(RouteSelectionDilougeBox::kTemplateName, {.sortingOrder = kRouteDialogOrder});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  // Relies on MakeCanvas having put a raycaster on the root. While it is off the canvas takes no
  // presses, and the dialog holds the reference needed to turn it on.
  raycaster->SetEnabled(false);
  auto* dialog = root->AddComponent<RouteSelectionDilougeBox>();
  dialog->graphicRaycaster = raycaster;

  GameObject* background = ui::MakeImage("Background", root, {.stretch = true}, {.color = kShade})->gameObject();
  GameObject* popup = ui::MakeImage("Popup", root, {.size = {1300, 720}}, {.color = kPanel})->gameObject();
  ui::MakeLabel("Heading", popup, {.pos = {0, 280}, .size = {1200, 90}},
                {.text = "Choose the route for this announcement", .fontSize = 46});

  // The lambdas capture this Ref and test it, so a press does nothing once the dialog is gone.
  engine::Ref<RouteSelectionDilougeBox> self = dialog;
  // The index doubles as the enum value, so RouteList must run from 0 to kRouteListCount - 1
  // without gaps.
  for (int i = 0; i < kRouteListCount; ++i) {
    const auto route = static_cast<RouteList>(i);
    // Centres the row for a given count: two routes land at -280 and 280, three at -560, 0 and
    // 560. Dividing by 2.0f keeps the half that integer division would drop. Two cards reach 530
    // from the middle and fit the panel's 650; three would reach 810, so a longer list needs a new
    // layout.
    const float x = (i - (kRouteListCount - 1) / 2.0f) * 560;
    Button* card = ui::MakeButton(RouteListName(route), popup, {.pos = {x, 20}, .size = {500, 300}},
                                  {.caption = RouteListName(route), .color = dialog->unSelectedColor, .fontSize = 44,
                                   .onClick = [self, i] {
                                     if (self) self->SelectRoute(i);
                                   }});
    // The mark ignores raycasts, so pressing that corner still picks the card.
    GameObject* mark =
        ui::MakeImage("Selected", card->gameObject(), {.anchor = ui::kTopRight, .pos = {-40, -40}, .size = {50, 50}},
                      {.color = kMark, .raycastTarget = false})
            ->gameObject();
    mark->SetActive(false);
    // Entries are added in loop order, so entry i describes the route whose button passes i to
    // SelectRoute.
    dialog->routeSelectionModel.push_back(
        {.radialSelection = mark, .backgroundSelection = card->gameObject()->GetComponent<Image>(), .routeList = route});
  }

  // Starts disabled because no route is picked yet.
  dialog->Apply = ui::MakeButton("ApplyButton", popup, {.pos = {0, -250}, .size = {460, 110}},
                                 {.caption = "Apply", .color = kPrimary, .fontSize = 38, .interactable = false,
                                  .onClick = ui::Call(dialog, &RouteSelectionDilougeBox::ApplyRoute)});
  ui::MakeButton("CloseButton", popup, {.anchor = ui::kTopRight, .pos = {-60, -60}, .size = {90, 90}},
                 {.caption = "X", .color = kSecondary, .fontSize = 38, .onClick = [self] {
                    if (self) self->Close();
                  }});
  dialog->background = HiddenGroup(background);
  dialog->popup = HiddenGroup(popup);
  return root;
}

// Registers the builder functions, not finished popups, so this has to run before either name is
// requested.
void RegisterStoreTemplates() {
  Resources::Register(GameStoreDilouge::kTemplateName, BuildGameStoreDilouge);
  Resources::Register(RouteSelectionDilougeBox::kTemplateName, BuildRouteSelectionDilougeBox);
}

}  // namespace game
