/*
 * Sets up the promotion popup, the downloading screen, the product download buttons and the
 * manager that links promotions to the weather picker. The two popup canvases aren't built with
 * the scene: their builder functions are registered under template names. The rest is built at
 * once and finds Home and CustomModeSelection by name under the menu canvas, so those screens must
 * come first. Without them the download buttons are left out and the weather slots all become -1.
 */
#include "game/scenes/menu/PromotionBanner.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/core/ui/Popup.h"
#include "game/flow/selection/WeatherUi.h"
#include "game/services/promotion/DownloadingScreen.h"
#include "game/services/promotion/IAPManager.h"
#include "game/services/promotion/PromotionalBannerUI.h"
#include "game/services/promotion/PromotionalManager.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;

namespace {

// A higher order draws on top; both values also lie above the menu's loading canvas, which uses
// 50.
constexpr int kBannerOrder = 120;
constexpr int kDownloadingOrder = 130;  // above the banner, below the ad overlay
const Color kPanel{0.12f, 0.14f, 0.18f, 1};
const Color kClose{0.35f, 0.38f, 0.42f, 1};

// The weather picker's label of each Weather value, in the enum's order.
const std::vector<std::string>& WeatherLabels() {
  // Matched exactly against the picker's texts: a label renamed on one side only no longer finds
  // its preset.
  static const std::vector<std::string> labels{"Clear", "Rain", "Cloudy", "Fog", "Thunderstorm", "Night"};
  return labels;
}

}  // namespace

// The banner starts hidden in three ways: raycaster off, group fully transparent, Background
// inactive. The popup component sits on the root, outside the part that is switched off, and
// receives the group and the raycaster to work with.
GameObject* BuildPromotionalBannerUI() {
  GameObject* root = ui::MakeCanvas(PromotionalBannerUI::kTemplateName, {.sortingOrder = kBannerOrder});
  // MakeCanvas has to supply the raycaster, as the pointer is used unchecked.
  auto* raycaster = root->GetComponent<engine::GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* popup = root->AddComponent<PromotionalBannerUI>();

  // The banner sits in the band between the top bar and the modes row, over the home screen's
  // train picture: it covers none of the home screen's controls, so the menu stays usable.
  GameObject* background = ui::MakeRect("Background", root, {.stretch = true});
  auto* group = background->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  GameObject* panel = ui::MakeImage("Panel", background, {.pos = {0, 255}, .size = {900, 300}}, {.color = kPanel})->gameObject();
  // The picture spans -435 to 5 across the panel and the heading 10 to 430, so widening either
  // makes them overlap.
  popup->banner = ui::MakeRawImage("Banner", panel, {.pos = {-215, 0}, .size = {440, 260}}, {.raycastTarget = false});
  popup->heading = ui::MakeLabel("Heading", panel, {.pos = {220, 55}, .size = {420, 150}},
                                 {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft});
  engine::Button* primary =
      ui::MakeButton("PrimaryButton", panel, {.pos = {220, -85}, .size = {300, 90}},
                     {.caption = "Drive Now", .fontSize = 34, .captionColor = Color{0.08f, 0.08f, 0.1f, 1}});
  // The handler captures nothing and closes through the popup type, so it isn't tied to this
  // instance.
  ui::MakeButton("CloseButton", panel, {.pos = {415, 115}, .size = {60, 60}},
                 {.caption = "X", .color = kClose, .fontSize = 30, .onClick = [] { Popup<PromotionalBannerUI>::Close(); }});
  popup->primaryButton = primary;
  popup->primaryButtonText = ui::CaptionOf(primary);
  popup->background = group;
  popup->graphicRaycaster = raycaster;
  background->SetActive(false);
  return root;
}

// Like the banner, the component stays on the active root while only its Popup child is switched
// off. Order matters among the children: the full-screen picture is made first, so the poster and
// the text draw over it.
GameObject* BuildDownloadingScreen() {
  GameObject* root = ui::MakeCanvas(DownloadingScreen::kTemplateName, {.sortingOrder = kDownloadingOrder});
  auto* raycaster = root->GetComponent<engine::GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* screen = root->AddComponent<DownloadingScreen>();
  GameObject* panel = ui::MakeImage("Popup", root, {.stretch = true}, {.color = Color{0, 0, 0, 1}})->gameObject();
  // The banner fills the screen dimmed, and shows whole on the poster above the text.
  screen->backgroundImage = ui::MakeRawImage("BackgroundImage", panel, {.stretch = true},
                                             {.color = Color{0.35f, 0.35f, 0.35f, 1}, .raycastTarget = false});
  screen->poster = ui::MakeRawImage("Poster", panel, {.pos = {0, 160}, .size = {960, 480}}, {.raycastTarget = false});
  screen->heading = ui::MakeLabel("Heading", panel, {.pos = {0, -260}, .size = {1500, 260}}, {.fontSize = 44});
  screen->popup = panel;
  screen->graphicRaycaster = raycaster;
  panel->SetActive(false);
  return root;
}

// Hands over the functions themselves, so no canvas is created by this call.
void RegisterPromotionTemplates() {
  engine::Resources::Register(PromotionalBannerUI::kTemplateName, BuildPromotionalBannerUI);
  engine::Resources::Register(DownloadingScreen::kTemplateName, BuildDownloadingScreen);
}

// The product bundle downloader: two sample products of the store and a button for each at
// the home screen's bottom right (Home/Products/Engine, Home/Products/Coach).
void BuildProductDownloads(GameObject* canvas) {
  using kestovarstudio::IAPManager::IAPManager;
  // Created outside the canvas, so the downloader exists even when there is no home screen to hold
  // its buttons.
  GameObject* host = GameObject::Create("ProductDownloads");
  host->AddComponent<IAPNetworkManager>();
  auto* products = host->AddComponent<IAPManager>();
  products->DirectoryNames = {"Engine", "Coach"};
  const auto& server = engine::ServerSettings::Current();
  // Position in this list, productIndex and the button loop's index agree: 0 is the engine pack, 1
  // the coach pack. A new product also needs a name, a caption and a higher loop bound below.
  products->productIAPs.push_back({.productName = "Wap7 Rajdhani Red",
                                   .assetBundleUrl = server.Url("/KVR/Store/Bundles/wap7-rajdhani-red"),
                                   .productIndex = 0,
                                   .trainType = TrainType::Engine});
  products->productIAPs.push_back({.productName = "ICF Royal Maroon",
                                   .assetBundleUrl = server.Url("/KVR/Store/Bundles/icf-royal-maroon"),
                                   .productIndex = 1,
                                   .trainType = TrainType::Coach});
  engine::Transform* home = canvas ? canvas->transform()->Find("Home") : nullptr;
  if (!home) return;
  GameObject* row = ui::MakeRect("Products", home->gameObject(),
                                 {.anchor = ui::kBottomRight, .pos = {-170, 150}, .size = {260, 220}});
  // The buttons hold this reference instead of the raw pointer, and the press handler tests it
  // first, so a press after the downloader is gone does nothing.
  engine::Ref<IAPManager> ref(products);
  const char* names[] = {"Engine", "Coach"};
  const char* captions[] = {"Wap7 pack", "ICF pack"};
  for (int i = 0; i < 2; ++i) {
    // `i` is captured by value because the loop has ended by the time of a press. Centres at 55
    // and -55 with a height of 90 leave a gap of 20.
    ui::MakeButton(names[i], row, {.pos = {0, i == 0 ? 55.0f : -55.0f}, .size = {240, 90}},
                   {.caption = captions[i], .color = kClose, .fontSize = 28, .onClick = [ref, i] {
                      if (ref) ref->DownloadAssetBundle(i);
                    }});
  }
}

void BuildPromotionBanner(GameObject* canvas) {
  BuildProductDownloads(canvas);
  // Building the scene again skips the registration once both names are known; if either is
  // missing, both are registered.
  if (!engine::Resources::IsRegistered(PromotionalBannerUI::kTemplateName) ||
      !engine::Resources::IsRegistered(DownloadingScreen::kTemplateName))
    RegisterPromotionTemplates();

  auto* manager = GameObject::Create("PromotionalManager")->AddComponent<PromotionalManager>();
  // The weather picker is read from the selection screen, which must already be built and have its
  // presets listed.
  engine::Transform* host = canvas ? canvas->transform()->Find("CustomModeSelection") : nullptr;
  WeatherUi* weather = host ? host->gameObject()->GetComponent<WeatherUi>() : nullptr;
  manager->weatherUi = weather;
  // The picker lists the presets it could load, in its own order: each Weather value goes to
  // the preset of its label.
  for (const std::string& label : WeatherLabels()) {
    // -1 marks a Weather value without a preset. If the picker lists Clear, Fog and Night, the
    // slots become 0, -1, -1, 1, -1, 2.
    int slot = -1;
    if (weather) {
      // Null entries are skipped, and with the same text twice the later entry wins.
      for (int i = 0; i < static_cast<int>(weather->weathers.size()); ++i)
        if (weather->weathers[i] && weather->weathers[i]->text == label) slot = i;
    }
    // Pushed even when nothing matched, so a slot's position stays equal to its Weather value.
    manager->weatherPresetSlots.push_back(slot);
  }
}

}  // namespace game
