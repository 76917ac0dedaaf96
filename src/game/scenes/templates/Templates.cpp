/*
 * Assembles the shared popups, the message banner, the audio object and the coin object in code,
 * and registers their builders under resource names. The popup builders work alike: they make a
 * canvas, put a component on its root, create the children and store pointers to them in the
 * component's fields, which are therefore complete only when the builder returns. Sorting orders
 * decide what covers what: progress popup 150, dialog 200, message banner 250.
 */
#include "game/scenes/templates/Templates.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/BuiltInSounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/DilougeBox.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/ProgressDilouge.h"
#include "game/core/ui/UiAnimatedProperties.h"
#include "game/scenes/templates/AdsTemplate.h"
#include "game/scenes/templates/InternetPopupTemplate.h"
#include "game/scenes/templates/NotificationUiTemplate.h"
#include "game/scenes/store/StoreTemplates.h"

using namespace engine;

namespace game {

namespace {

// These three colours have the same values as kBox, kPrimary and kSecondary in
// NotificationUiTemplate.cpp, which keeps its own copies; a change of look has to be made in both
// places.
const Color kPanel{0.12f, 0.14f, 0.18f, 1};
const Color kPrimary{0.15f, 0.55f, 0.95f, 1};
const Color kSecondary{0.35f, 0.38f, 0.42f, 1};
const Color kShade{0, 0, 0, 0.6f};
constexpr float kButtonFontSize = 36;

// The dialog box: a dimmed backdrop and a panel that slides up from below the screen, with a
// heading, a text, a primary and a secondary button and a close button (bound to Dismis).
GameObject* BuildDilougeBox() {
  GameObject* root = ui::MakeCanvas("DilougeBox", {.sortingOrder = 200});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  // The dialog starts closed, so its canvas must not take input yet; the component gets the
  // raycaster below.
  raycaster->SetEnabled(false);
  auto* dialog = root->AddComponent<kestovarstudio::UiDilouge::DilougeBoxUi>();

  GameObject* background = ui::MakeImage("Background", root, {.stretch = true}, {.color = kShade})->gameObject();
  background->SetActive(false);
  Image* panelImage = ui::MakeImage("Popup", root, {.pos = {0, -1080}, .size = {1100, 620}}, {.color = kPanel});
  GameObject* panel = panelImage->gameObject();

  // The heading, the description and both buttons are made without text, because the wording
  // differs from dialog to dialog; the component holds the labels through which it can be set.
  dialog->heading = ui::MakeLabel("Heading", panel, {.pos = {0, 220}, .size = {1000, 90}}, {.fontSize = 52});
  dialog->description = ui::MakeLabel("Description", panel, {.pos = {0, 40}, .size = {1000, 260}}, {.fontSize = 36});
  dialog->primaryBtn = ui::MakeButton("PrimaryButton", panel, {.pos = {230, -210}, .size = {420, 110}},
                                      {.color = kPrimary, .fontSize = kButtonFontSize});
  dialog->secondaryBtn = ui::MakeButton("SecondaryButton", panel, {.pos = {-230, -210}, .size = {420, 110}},
                                        {.color = kSecondary, .fontSize = kButtonFontSize});
  // The captions are objects inside the buttons, so they are looked up once here and kept beside
  // the buttons.
  dialog->primaryButtonText = ui::CaptionOf(dialog->primaryBtn.get());
  dialog->secondaryButtonText = ui::CaptionOf(dialog->secondaryBtn.get());
  // The button sits flush in the panel's upper right corner: 505 + 45 = 550 is half the panel's
  // width and 265 + 45 = 310 half its height. Resizing the panel means moving it too.
  Button* closeBtn = ui::MakeButton(
      "CloseButton", panel, {.pos = {505, 265}, .size = {90, 90}},
      {.caption = "X", .color = kSecondary, .fontSize = kButtonFontSize,
       .onClick = [] { kestovarstudio::UiDilouge::DilougeBox::Dismis(); }});
  closeBtn->gameObject()->SetActive(false);

  dialog->uiCanvasGraphicRaycaster = raycaster;
  dialog->Background = background;
  dialog->popup = ui::RectOf(panel);
  // The component gets the button's object rather than the Button, since it is the object that is
  // switched on and off.
  dialog->close = closeBtn->gameObject();
  return root;
}

// The progress popup: a blocking full-screen panel with one line of text, hidden at start.
GameObject* BuildProgressDilouge() {
  GameObject* root = ui::MakeCanvas("ProgressDilouge", {.sortingOrder = 150});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  auto* p = root->AddComponent<ProgressDilouge>();
  GameObject* panel = ui::MakeImage("Popup", root, {.stretch = true}, {.color = kShade})->gameObject();
  p->loadingText = ui::MakeLabel("LoadingText", panel, {.size = {1400, 120}}, {.fontSize = 48});
  // Only the panel is hidden; the root with the component stays active.
  panel->SetActive(false);
  p->graphicRaycaster = raycaster;
  p->popup = panel;
  return root;
}

// The message banner: a strip hanging from the top edge of the screen, which its animator
// slides down and fades in ("Show" true) and slides back up above the edge and fades out. Its
// top is anchored to the canvas's top, so "hidden" is off screen at every screen size. The
// hide state plays out once and holds, so its normalized time reaches 1; the banner starts at
// the end of it.
constexpr float kBannerHeight = 200;
constexpr float kShownY = 0;                    // top edge on the screen's top edge
constexpr float kHiddenY = kBannerHeight + 20;  // wholly above the screen
constexpr float kShowSeconds = 0.5f;

// Builds a controller of two states driven by one Bool: setting "Show" to true leads from Hide to
// Show, and setting it to false leads back.
std::shared_ptr<AnimatorController> MessageBannerController() {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "MessageBanner";
  controller->AddParameter("Show", AnimatorControllerParameterType::Bool, 0);
  // The state lengths must match the end times of the curves below. The hide time comes from
  // Message, so the class and its animation share one value.
  controller->AddState("Hide", Message::kHideSeconds);
  controller->AddState("Show", kShowSeconds);
  AnimationClip show, hide;
  // Over 0.5 s the banner moves from y 220 to 0, while its alpha already reaches 1 at 0.5 * 0.6 =
  // 0.3 s, so it is fully opaque before it comes to rest.
  show.Add("", UiProperties::AnchoredPositionY(), AnimationCurve::EaseInOut(0, kHiddenY, kShowSeconds, kShownY))
      .Add("", UiProperties::CanvasGroupAlpha(), AnimationCurve::Linear(0, 0, kShowSeconds * 0.6f, 1));
  // The slide starts at once, but the fade's first key lies at 40 % of the hide time, so the
  // banner is already moving up before it starts to fade.
  hide.Add("", UiProperties::AnchoredPositionY(),
           AnimationCurve::EaseInOut(0, kShownY, Message::kHideSeconds, kHiddenY))
      .Add("", UiProperties::CanvasGroupAlpha(),
           AnimationCurve::Linear(Message::kHideSeconds * 0.4f, 1, Message::kHideSeconds, 0));
  controller->SetMotion("Show", std::move(show));
  controller->SetMotion("Hide", std::move(hide));
  controller->AddTransition({"Hide", "Show", {{AnimatorCondition::Mode::If, "Show", 0}}});
  controller->AddTransition({"Show", "Hide", {{AnimatorCondition::Mode::IfNot, "Show", 0}}});
  return controller;
}

// Builds the banner already in its hidden pose, so that nothing flashes on screen before the first
// message.
GameObject* BuildMessage() {
  GameObject* root = ui::MakeCanvas("Message", {.sortingOrder = 250});
  auto* raycaster = root->GetComponent<GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* sfx = root->AddComponent<AudioSource>();
  // Otherwise the alert would sound as soon as the object is created, without a message.
  sfx->playOnAwake = false;
  sfx->clip = BuiltInSounds::Get("MessageAlert");

  // With anchor and pivot both at the top, y is the distance between the banner's top edge and the
  // screen's. At 220 with a height of 200, its lower edge is 20 units above the screen.
  const ui::Layout hidden{.anchor = ui::kTop, .pivot = ui::kTop, .pos = {0, kHiddenY}, .size = {1200, kBannerHeight}};
  GameObject* banner = ui::MakeImage("Banner", root, hidden, {.color = kPanel})->gameObject();
  banner->AddComponent<CanvasGroup>()->alpha = 0;
  auto* animator = banner->AddComponent<Animator>();
  animator->runtimeAnimatorController = MessageBannerController();
  // Normalized time 1 is the end of the Hide clip: y 220 and alpha 0, the same values as set
  // above. Starting at 0 would show the banner at the top edge and slide it away.
  animator->Play("Hide", 0, 1.0f);

  auto* m = root->AddComponent<Message>();
  m->alertHeading = ui::MakeLabel("Heading", banner, {.pos = {0, 45}, .size = {1100, 70}}, {.fontSize = 44});
  m->alertDesc = ui::MakeLabel("Description", banner, {.pos = {0, -40}, .size = {1100, 90}}, {.fontSize = 32});
  m->alertSfx = sfx;
  m->messageAnimator = animator;
  m->graphicRaycaster = raycaster;
  // Must equal the name of the Bool parameter in MessageBannerController, which both transitions
  // test.
  m->animationKey = "Show";
  return root;
}

}  // namespace

// Two sources sit on one object so that a sound effect can play over the looping music. They are
// told apart only by the fields they are stored in, background and sfx.
GameObject* BuildAudioManager() {
  auto* go = GameObject::Create("AudioManager");
  auto* music = go->AddComponent<AudioSource>();
  music->playOnAwake = false;
  music->loop = true;
  auto* sfx = go->AddComponent<AudioSource>();
  sfx->playOnAwake = false;
  auto* m = go->AddComponent<AudioManager>();
  m->background = music;
  m->sfx = sfx;
  m->backgroundMusic = BuiltInSounds::Get("MenuMusic");
  m->primaryButtonClickSfx = BuiltInSounds::Get("ButtonClick");
  m->popupOpen = BuiltInSounds::Get("PopupOpen");
  m->popupClose = BuiltInSounds::Get("PopupClose");
  m->backButtonSfx = BuiltInSounds::Get("BackButton");
  m->coinDebit = BuiltInSounds::Get("CoinDebit");
  m->coinCredit = BuiltInSounds::Get("CoinCredit");
  return go;
}

GameObject* BuildCoinSystem() {
  auto* go = GameObject::Create("CoinSystem");
  go->AddComponent<kestovar::CurrencyManager::CoinSystem>();
  return go;
}

// Hands over the builder functions, not finished objects. A name has to be registered here before
// it can be loaded, and a literal name must be spelled exactly as the code that loads it spells
// it.
void RegisterBuiltInTemplates() {
  Resources::Register("DilougeBox", BuildDilougeBox);
  Resources::Register(ProgressDilouge::kTemplateName, BuildProgressDilouge);
  Resources::Register(Message::kTemplateName, BuildMessage);
  Resources::Register("AudioManager", BuildAudioManager);
  Resources::Register("CoinSystem", BuildCoinSystem);
  RegisterAdsTemplate();
  RegisterInternetPopupTemplate();
  RegisterNotificationUiTemplate();
  RegisterStoreTemplates();
}

}  // namespace game
