/*
 * Builds the notification opt-in panel in code: a canvas, a shaded full-screen backdrop, a box
 * with two texts, and two buttons. The builder creates the children first and then stores them in
 * the NotificationUi component on the root. Registration files the builder under the template's
 * name.
 */
#include "game/scenes/templates/NotificationUiTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiBuild.h"
#include "game/services/engagement/NotificationUi.h"

using namespace engine;
using kestovarstudio::Push_Notification::Ui::NotificationUi;

namespace game {

namespace {
// Above the menus and popups, below the no-internet popup (500).
constexpr int kSortingOrder = 300;
const Color kShade{0, 0, 0, 0.7f};
const Color kBox{0.12f, 0.14f, 0.18f, 1};
const Color kPrimary{0.15f, 0.55f, 0.95f, 1};
const Color kSecondary{0.35f, 0.38f, 0.42f, 1};
}  // namespace

GameObject* BuildNotificationUi() {
  GameObject* root = ui::MakeCanvas(NotificationUi::kTemplateName, {.sortingOrder = kSortingOrder});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  // Input stays off together with the hidden panel; the component receives both so that they can
  // be switched together.
  raycaster->SetEnabled(false);
  auto* panelUi = root->AddComponent<NotificationUi>();

  GameObject* panel = ui::MakeImage("Popup", root, {.stretch = true}, {.color = kShade})->gameObject();
  GameObject* box = ui::MakeImage("Box", panel, {.size = {1000, 600}}, {.color = kBox})->gameObject();
  ui::MakeLabel("Heading", box, {.pos = {0, 200}, .size = {900, 90}}, {.text = "Stay in the loop", .fontSize = 52});
  ui::MakeLabel("Description", box, {.pos = {0, 40}, .size = {900, 200}},
                {.text = "Turn on notifications to hear about new routes, trains and rewards.", .fontSize = 36});
  // The two buttons mirror each other: 220 - 200 leaves 20 units on either side of the middle, a
  // gap of 40.
  Button* enable = ui::MakeButton("EnableButton", box, {.pos = {220, -190}, .size = {400, 110}},
                                  {.caption = "Enable", .color = kPrimary, .fontSize = 36});
  Button* notNow = ui::MakeButton("NotNowButton", box, {.pos = {-220, -190}, .size = {400, 110}},
                                  {.caption = "Not Now", .color = kSecondary, .fontSize = 36});
  // Only the panel is switched off; the root that carries the component stays active.
  panel->SetActive(false);

  // The component was added before its children existed, so its fields are filled last.
  panelUi->notificationUi = panel;
  panelUi->enableNotification = enable;
  panelUi->notNow = notNow;
  panelUi->graphicRaycaster = raycaster;
  return root;
}

void RegisterNotificationUiTemplate() { Resources::Register(NotificationUi::kTemplateName, BuildNotificationUi); }

}  // namespace game
