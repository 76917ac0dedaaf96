/*
 * Builds the overlay canvas with its Ads component on the root and registers the builder under
 * that component's template name. The root stays active and only the panel is hidden, so the
 * component can later show the panel and enable the raycaster through the references it is given.
 */
#include "game/scenes/templates/AdsTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiBuild.h"
#include "game/services/ads/Ads.h"

using namespace engine;

namespace game {

namespace {
// Above the progress popup, the dialogs and the message banner (150..250).
constexpr int kSortingOrder = 400;
const Color kShade{0, 0, 0, 0.75f};
}  // namespace

GameObject* BuildAds() {
  using kestovarstudio::Ads::Ads;
  GameObject* root = ui::MakeCanvas(Ads::kTemplateName, {.sortingOrder = kSortingOrder});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* overlay = root->AddComponent<Ads>();

  GameObject* panel = ui::MakeImage("Popup", root, {.stretch = true}, {.color = kShade})->gameObject();
  ui::MakeLabel("LoadingText", panel, {.size = {1200, 120}}, {.text = "Loading ad...", .fontSize = 48});
  // The label is the panel's child, so it hides and shows along with the shade.
  panel->SetActive(false);

  overlay->popup = panel;
  overlay->graphicRaycaster = raycaster;
  overlay->appOpenAdDelay = 5;
  overlay->enableDetailedLogs = true;
  return root;
}

void RegisterAdsTemplate() { Resources::Register(kestovarstudio::Ads::Ads::kTemplateName, BuildAds); }

}  // namespace game
