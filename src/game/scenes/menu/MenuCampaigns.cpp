/*
 * Builds the in-app message banner and hands its parts to the manager component. Both components
 * sit on the root while only the panel below it is switched off, so a hidden banner doesn't switch
 * them off with it. A press on the close button goes to the manager's closeCampaign.
 */
#include "game/scenes/menu/MenuCampaigns.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiBuild.h"
#include "game/services/engagement/InAppMessageUiManager.h"
#include "game/services/engagement/InAppMessaging.h"

using namespace engine;

void BuildMenuCampaigns(GameObject* menuCanvas) {
  if (!menuCanvas) return;
  GameObject* root = ui::MakeRect("InAppMessaging", menuCanvas, {.stretch = true});
  root->AddComponent<InAppMessaging>();

  // The dimmed backdrop lets presses through: the banner stays up until it is closed, but the
  // home screen's own buttons around it keep working.
  GameObject* panel =
      ui::MakeImage("Panel", root, {.stretch = true}, {.color = {0, 0, 0, 0.6f}, .raycastTarget = false})->gameObject();
  GameObject* content = ui::MakeRect("Content", panel, {.stretch = true});
  RawImage* banner = ui::MakeRawImage("Banner", content, {.pos = {0, 60}, .size = {1200, 600}});
  Button* primary = ui::MakeButton("PrimaryButton", content, {.pos = {0, -320}, .size = {460, 110}},
                                   {.caption = "OPEN", .color = {0.98f, 0.62f, 0.12f, 1}, .fontSize = 38});

  auto* manager = root->AddComponent<InAppMessageUiManager>();
  manager->bannner = banner;
  manager->primaryButtonColor = primary->gameObject()->GetComponent<Image>();
  manager->PrimaryButtonText = ui::CaptionOf(primary);
  manager->primaryButton = primary;
  manager->inAppMessagingObject = panel;
  manager->inAppMessagingChild = content->transform();
  // The same orange the PrimaryButton was built with above: change both together, or the manager's
  // default no longer matches the button.
  manager->defaultPrimaryButtonColor = {0.98f, 0.62f, 0.12f, 1};
  manager->defaultPrimaryButtonTextColor = Color::white();
  // Built after the manager because its press handler binds to that component.
  ui::MakeButton("CloseButton", content, {.pos = {640, 330}, .size = {90, 90}},
                 {.caption = "X", .color = {0.24f, 0.26f, 0.3f, 1}, .fontSize = 40,
                  .onClick = ui::Call(manager, &InAppMessageUiManager::closeCampaign)});
  panel->SetActive(false);
}
