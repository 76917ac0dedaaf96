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
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/DilougeBox.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/ProgressDilouge.h"
#include "game/core/ui/UiAnimatedProperties.h"

using namespace engine;

namespace game {

namespace {

RectTransform* Rt(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A root canvas drawn above the screens (higher orders on top: banners, then dialogs, then the
// progress popup).
GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  auto* go = GameObject::CreateWith<RectTransform>(name);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return go;
}

GameObject* MakePanel(const std::string& name, Transform* parent, Vector2 size, Vector2 position, Color color) {
  auto* go = GameObject::CreateWith<RectTransform>(name, parent);
  Rt(go)->SetSizeDelta(size);
  Rt(go)->SetAnchoredPosition(position);
  go->AddComponent<Image>()->color = color;
  return go;
}

GameObject* MakeFullScreen(const std::string& name, Transform* parent, Color color) {
  auto* go = GameObject::CreateWith<RectTransform>(name, parent);
  Rt(go)->Stretch();
  go->AddComponent<Image>()->color = color;
  return go;
}

Text* MakeText(const std::string& name, Transform* parent, Vector2 size, Vector2 position, float fontSize,
               const std::string& text = "") {
  auto* go = GameObject::CreateWith<RectTransform>(name, parent);
  Rt(go)->SetSizeDelta(size);
  Rt(go)->SetAnchoredPosition(position);
  auto* t = go->AddComponent<Text>();
  t->fontSize = fontSize;
  t->text = text;
  t->raycastTarget = false;  // labels never take presses from their buttons
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 size, Vector2 position, Color color,
                   const std::string& label, Text** labelOut = nullptr) {
  GameObject* go = MakePanel(name, parent, size, position, color);
  auto* b = go->AddComponent<Button>();
  b->targetGraphic = go->GetComponent<Image>();
  Text* t = MakeText("Text", go->transform(), size, {0, 0}, 36, label);
  if (labelOut) *labelOut = t;
  return b;
}

const Color kPanel{0.12f, 0.14f, 0.18f, 1};
const Color kPrimary{0.15f, 0.55f, 0.95f, 1};
const Color kSecondary{0.35f, 0.38f, 0.42f, 1};
const Color kShade{0, 0, 0, 0.6f};

// The dialog box: a dimmed backdrop and a panel that slides up from below the screen, with a
// heading, a text, a primary and a secondary button and a close button (bound to Dismis).
GameObject* BuildDilougeBox() {
  GameObject* root = MakeCanvas("DilougeBox", 200);
  auto* raycaster = root->AddComponent<GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* ui = root->AddComponent<kestovarstudio::UiDilouge::DilougeBoxUi>();

  GameObject* background = MakeFullScreen("Background", root->transform(), kShade);
  background->SetActive(false);
  GameObject* panel = MakePanel("Popup", root->transform(), {1100, 620}, {0, -1080}, kPanel);

  ui->heading = MakeText("Heading", panel->transform(), {1000, 90}, {0, 220}, 52);
  ui->description = MakeText("Description", panel->transform(), {1000, 260}, {0, 40}, 36);
  Text* primaryLabel = nullptr;
  Text* secondaryLabel = nullptr;
  ui->primaryBtn = MakeButton("PrimaryButton", panel->transform(), {420, 110}, {230, -210}, kPrimary, "", &primaryLabel);
  ui->secondaryBtn =
      MakeButton("SecondaryButton", panel->transform(), {420, 110}, {-230, -210}, kSecondary, "", &secondaryLabel);
  ui->primaryButtonText = primaryLabel;
  ui->secondaryButtonText = secondaryLabel;
  Button* closeBtn = MakeButton("CloseButton", panel->transform(), {90, 90}, {505, 265}, kSecondary, "X");
  closeBtn->onClick.AddPersistentListener([] { kestovarstudio::UiDilouge::DilougeBox::Dismis(); });
  closeBtn->gameObject()->SetActive(false);

  ui->uiCanvasGraphicRaycaster = raycaster;
  ui->Background = background;
  ui->popup = Rt(panel);
  ui->close = closeBtn->gameObject();
  return root;
}

// The progress popup: a blocking full-screen panel with one line of text, hidden at start.
GameObject* BuildProgressDilouge() {
  GameObject* root = MakeCanvas("ProgressDilouge", 150);
  auto* raycaster = root->AddComponent<GraphicRaycaster>();
  auto* p = root->AddComponent<ProgressDilouge>();
  GameObject* panel = MakeFullScreen("Popup", root->transform(), kShade);
  p->loadingText = MakeText("LoadingText", panel->transform(), {1400, 120}, {0, 0}, 48);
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
GameObject* BuildMessage() {
  constexpr float kBannerHeight = 200;
  constexpr float kShownY = 0;                      // top edge on the screen's top edge
  constexpr float kHiddenY = kBannerHeight + 20;    // wholly above the screen
  constexpr float kShowSeconds = 0.5f;
  GameObject* root = MakeCanvas("Message", 250);
  auto* raycaster = root->AddComponent<GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* sfx = root->AddComponent<AudioSource>();
  sfx->playOnAwake = false;
  sfx->clip = BuiltInSounds::Get("MessageAlert");

  GameObject* banner = MakePanel("Banner", root->transform(), {1200, kBannerHeight}, {0, kHiddenY}, kPanel);
  Rt(banner)->SetAnchors({0.5f, 1}, {0.5f, 1});
  Rt(banner)->SetPivot({0.5f, 1});
  Rt(banner)->SetAnchoredPosition({0, kHiddenY});
  banner->AddComponent<CanvasGroup>()->alpha = 0;
  auto* animator = banner->AddComponent<Animator>();
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "MessageBanner";
  controller->AddParameter("Show", AnimatorControllerParameterType::Bool, 0);
  controller->AddState("Hide", Message::kHideSeconds);
  controller->AddState("Show", kShowSeconds);
  AnimationClip show, hide;
  show.Add("", UiProperties::AnchoredPositionY(), AnimationCurve::EaseInOut(0, kHiddenY, kShowSeconds, kShownY))
      .Add("", UiProperties::CanvasGroupAlpha(), AnimationCurve::Linear(0, 0, kShowSeconds * 0.6f, 1));
  hide.Add("", UiProperties::AnchoredPositionY(), AnimationCurve::EaseInOut(0, kShownY, Message::kHideSeconds, kHiddenY))
      .Add("", UiProperties::CanvasGroupAlpha(),
           AnimationCurve::Linear(Message::kHideSeconds * 0.4f, 1, Message::kHideSeconds, 0));
  controller->SetMotion("Show", std::move(show));
  controller->SetMotion("Hide", std::move(hide));
  controller->AddTransition({"Hide", "Show", {{AnimatorCondition::Mode::If, "Show", 0}}});
  controller->AddTransition({"Show", "Hide", {{AnimatorCondition::Mode::IfNot, "Show", 0}}});
  animator->runtimeAnimatorController = controller;
  animator->Play("Hide", 0, 1.0f);

  auto* m = root->AddComponent<Message>();
  m->alertHeading = MakeText("Heading", banner->transform(), {1100, 70}, {0, 45}, 44);
  m->alertDesc = MakeText("Description", banner->transform(), {1100, 90}, {0, -40}, 32);
  m->alertSfx = sfx;
  m->messageAnimator = animator;
  m->graphicRaycaster = raycaster;
  m->animationKey = "Show";
  return root;
}

}  // namespace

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

void RegisterBuiltInTemplates() {
  Resources::Register("DilougeBox", BuildDilougeBox);
  Resources::Register(ProgressDilouge::kTemplateName, BuildProgressDilouge);
  Resources::Register(Message::kTemplateName, BuildMessage);
  Resources::Register("AudioManager", BuildAudioManager);
  Resources::Register("CoinSystem", BuildCoinSystem);
}

}  // namespace game
