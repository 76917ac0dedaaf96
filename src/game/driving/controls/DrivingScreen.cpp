#include "game/driving/controls/DrivingScreen.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/render/Renderer.h"
#include "game/driving/controls/ControlsHide.h"
#include "game/driving/controls/EOGLight.h"
#include "game/driving/controls/HUDAlert.h"
#include "game/driving/controls/HUDUIManager.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/driving/controls/Transperentcontrols.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace engine;

namespace game::driving {

namespace {

RectTransform* RectOf(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A rectangle anchored at `anchor` of its parent (0..1), its centre `pos` canvas units from it.
GameObject* Ui(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent->transform());
  RectTransform* rt = RectOf(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

Text* Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, float fontSize, TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject* go = Ui(name, parent, anchor, pos, size);
  auto* label = go->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = align;
  // Labels never swallow presses meant for the button below them.
  label->raycastTarget = false;
  return label;
}

Button* MakeButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption, Color colour, std::vector<Text*>* captions = nullptr) {
  GameObject* go = Ui(name, parent, anchor, pos, size);
  auto* image = go->AddComponent<Image>();
  image->color = colour;
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  GameObject* text = Ui("Text", go, {0.5f, 0.5f}, {0, 0}, size);
  auto* label = text->AddComponent<Text>();
  label->text = caption;
  label->fontSize = 30;
  label->raycastTarget = false;
  if (captions) captions->push_back(label);
  return button;
}

Slider* MakeSlider(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size, float min,
                   float max, Slider::Direction direction, std::vector<Image*>* images) {
  GameObject* go = Ui(name, parent, anchor, pos, size);
  auto* background = go->AddComponent<Image>();
  background->color = {0.1f, 0.1f, 0.12f, 0.8f};
  auto* slider = go->AddComponent<Slider>();
  slider->direction = direction;
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->targetGraphic = background;
  // The fill and the handle are drawn over the background and hit like it. The slider stretches
  // the fill's anchors along its axis, so the fill adds no size of its own there.
  bool horizontal = direction == Slider::Direction::LeftToRight || direction == Slider::Direction::RightToLeft;
  GameObject* fill = Ui("Fill", go, {0.5f, 0.5f}, {0, 0}, horizontal ? Vector2{0, size.y} : Vector2{size.x, 0});
  auto* fillImage = fill->AddComponent<Image>();
  fillImage->color = {0.2f, 0.7f, 0.3f, 1};
  slider->fillRect = RectOf(fill);
  GameObject* handle = Ui("Handle", go, {0.5f, 0.5f}, {0, 0}, horizontal ? Vector2{40, size.y + 20} : Vector2{size.x + 20, 40});
  auto* handleImage = handle->AddComponent<Image>();
  slider->handleRect = RectOf(handle);
  if (images) {
    images->push_back(background);
    images->push_back(fillImage);
    images->push_back(handleImage);
  }
  return slider;
}

}  // namespace

void AddLocomotiveLamps(GameObject* locomotive, float length, std::shared_ptr<Material> flasher,
                        std::shared_ptr<Material> marker, std::shared_ptr<Material> rearTail) {
  if (!locomotive) return;
  struct Lamp {
    const char* name;
    Vector3 at;
    std::shared_ptr<Material> material;
  } lamps[] = {{"Flasher", {0, 4.4f, length / 2 - 1.0f}, std::move(flasher)},
               {"MarkerLights", {0, 1.2f, length / 2}, std::move(marker)},
               {"TailLights", {0, 1.2f, -length / 2}, std::move(rearTail)}};
  for (auto& l : lamps) {
    GameObject* go = GameObject::Create(l.name, locomotive->transform());
    go->transform()->SetLocalPosition(l.at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->meshName = l.name;
    if (l.material) r->sharedMaterials = {l.material};
  }
}

void AddEndOfTrainLamp(GameObject* vehicle, std::shared_ptr<Material> lampMaterial) {
  if (!vehicle) return;
  GameObject* lamp = GameObject::Create("TailLamp", vehicle->transform());
  auto* r = lamp->AddComponent<MeshRenderer>();
  r->meshName = "TailLamp";
  if (lampMaterial) {
    lampMaterial->SetColor("_EmissionColor", {1.0f, 0.05f, 0.05f, 1});
    lampMaterial->EnableKeyword("_EMISSION");
    r->sharedMaterials = {lampMaterial};
  }
  auto* light = vehicle->AddComponent<EOGLight>();
  light->lightEog = lamp;
  light->eogMat = std::move(lampMaterial);
  light->requiredEogLight = true;
  light->repeatRate = 0.5f;
}

std::shared_ptr<AudioClip> PantographConnectClip() {
  constexpr int kRate = 22050;
  constexpr int kSamples = kRate * 3 / 10;
  auto clip = AudioClip::Create("PantographConnect", kSamples, 1, kRate);
  std::vector<float> data(kSamples);
  // A struck-metal clunk: two inharmonic partials under a fast decay.
  for (int i = 0; i < kSamples; ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::exp(-t * 18.0f);
    data[static_cast<size_t>(i)] =
        0.6f * env * (std::sin(2 * 3.14159265f * 180.0f * t) + 0.5f * std::sin(2 * 3.14159265f * 611.0f * t));
  }
  clip->SetData(data);
  return clip;
}

DrivingScreen BuildDrivingScreen(const DrivingScreenSetup& setup) {
  DrivingScreen out;
  const Vector2 bottomLeft{0, 0}, bottomRight{1, 0}, top{0.5f, 1}, topRight{1, 1}, centre{0.5f, 0.5f}, bottom{0.5f, 0};

  GameObject* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<GraphicRaycaster>();
  out.canvas = canvasGo;

  // --- HUD strip ---
  GameObject* hudGo = Ui("HUD", canvasGo, top, {0, -70}, {1400, 120});
  auto* strip = hudGo->AddComponent<Image>();
  strip->color = {0, 0, 0, 0.45f};
  strip->raycastTarget = false;
  auto* hud = hudGo->AddComponent<HUDUIManager>();
  hud->upcomingStationName = Label("NextStation", hudGo, {0, 0.5f}, {220, 0}, {420, 110}, "", 32);
  hud->currentSpeedLimitTxt = Label("CurrentLimit", hudGo, centre, {-220, 0}, {200, 110}, "", 48);
  hud->upcomingSpeedLimit = Label("NextLimit", hudGo, centre, {80, 0}, {200, 110}, "", 40);
  hud->remainingDistance = Label("Distance", hudGo, {1, 0.5f}, {-200, 0}, {380, 110}, "", 40);
  hud->normalColor = Color::white();
  hud->warningColor = {1, 0.2f, 0.15f, 1};
  out.hud = hud;

  // --- Driving controls ---
  GameObject* controls = Ui("Controls", canvasGo, centre, {0, 0}, {1920, 1080});
  RectOf(controls)->Stretch();
  std::vector<Text*> captions;
  std::vector<Image*> sliderImages;
  Button* pantographUi = MakeButton("PantographButton", controls, bottomLeft, {130, 330}, {200, 110}, "Pantograph",
                                    {0.2f, 0.35f, 0.6f, 1}, &captions);
  Button* flasherBtn =
      MakeButton("Flasher", controls, bottomLeft, {130, 200}, {200, 110}, "Flasher", {0.6f, 0.45f, 0.1f, 1}, &captions);
  Button* markerBtn =
      MakeButton("MarkerLight", controls, bottomLeft, {130, 70}, {200, 110}, "Lamps", {0.5f, 0.5f, 0.5f, 1}, &captions);
  Button* hideBtn =
      MakeButton("HideControls", controls, topRight, {-110, -200}, {180, 80}, "Dim", {0.3f, 0.3f, 0.3f, 1}, &captions);
  Slider* throttle = MakeSlider("Throttle", controls, bottomRight, {-130, 360}, {120, 600}, 0, 150,
                                Slider::Direction::BottomToTop, &sliderImages);
  Slider* opacity = MakeSlider("Opacity", controls, topRight, {-200, -300}, {300, 40}, 0, 1,
                               Slider::Direction::LeftToRight, nullptr);
  Text* speed = Label("Speed", controls, bottom, {0, 70}, {360, 100}, "0 km/h", 56);
  captions.push_back(speed);

  auto* dimmer = controls->AddComponent<ControlsHide>();
  for (Button* b : {pantographUi, flasherBtn, markerBtn})
    dimmer->controls.push_back(b->GetComponent<Image>());
  for (Image* i : sliderImages) dimmer->controls.push_back(i);
  for (Text* t : captions) dimmer->controlsText.push_back(t);
  Ref<ControlsHide> dimmerRef = dimmer;
  hideBtn->onClick.AddPersistentListener([dimmerRef] {
    if (dimmerRef) dimmerRef->hideControls();
  });

  auto* see = controls->AddComponent<Transperentcontrols>();
  see->controls = {pantographUi, flasherBtn, markerBtn, hideBtn};
  for (Image* i : sliderImages) see->SliderComponents.push_back(i);
  see->ControlOpacity = opacity;
  Ref<Transperentcontrols> seeRef = see;
  opacity->onValueChanged.AddPersistentListener([seeRef](float) {
    if (seeRef) seeRef->TransperentButtons();
  });
  controls->SetActive(false);

  // --- Start-up pantograph panel: covers the screen until the train is ready ---
  GameObject* startUp = Ui("StartUp", canvasGo, centre, {0, 0}, {1920, 1080});
  RectOf(startUp)->Stretch();
  startUp->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
  Label("Title", startUp, centre, {0, 160}, {1200, 100}, "Raise the pantograph to start", 48);
  Button* pantographStart =
      MakeButton("PantographButton", startUp, centre, {0, -20}, {360, 140}, "Pantograph", {0.2f, 0.35f, 0.6f, 1});
  startUp->SetActive(false);

  // --- HUD alert ---
  GameObject* alertGo = Ui("Alert", canvasGo, top, {0, 0}, {900, 140});
  auto* alert = alertGo->AddComponent<HUDAlert>();
  GameObject* panel = Ui("Panel", alertGo, centre, {0, 0}, {900, 140});
  GameObject* glow = Ui("Glow", panel, centre, {0, 0}, {900, 140});
  alert->GlowCanvasGroup = glow->AddComponent<CanvasGroup>();
  alert->GlowCanvasGroup->alpha = 0;
  alert->Glow1 = Ui("Glow1", glow, centre, {0, 0}, {920, 160})->AddComponent<Image>();
  alert->Glow2 = Ui("Glow2", glow, centre, {0, 0}, {940, 180})->AddComponent<Image>();
  alert->icon = Ui("Icon", panel, {0, 0.5f}, {80, 0}, {100, 100})->AddComponent<Image>();
  alert->message = Label("Message", panel, centre, {60, 0}, {700, 120}, "", 36);
  alert->HUDAlertRef = RectOf(panel);
  alert->hudAlertColor = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1}, {0.95f, 0.8f, 0.1f, 1}};
  for (Image* i : {alert->Glow1.get(), alert->Glow2.get(), alert->icon.get()}) i->raycastTarget = false;
  panel->SetActive(false);
  out.alert = alert;

  GameObject::Create("EventSystem")->AddComponent<EventSystem>();

  // --- The controller, created before any mission piece that sets its override ---
  GameObject* controllerGo = GameObject::Create("DrivingControls");
  auto* panelKit = controllerGo->AddComponent<railroad::TrainControlsPanel>();
  auto* c = controllerGo->AddComponent<TrainUiController>();
  c->_pantographStartUpPanel = startUp;
  c->_pantographBtn = pantographStart;
  c->_pantographUiBtn = pantographUi;
  c->_drivingControls = controls;
  c->_flasher = flasherBtn;
  c->_markerLight = markerBtn;
  c->_accelerationSlider = throttle;
  c->_speedMeter = speed;
  c->_trainSlider = panelKit;
  c->pantographConnectSFX = setup.pantographConnectSFX ? setup.pantographConnectSFX : PantographConnectClip();
  c->directionalLight = setup.sun;
  c->flasherOn = {1.0f, 0.62f, 0.1f, 1};
  c->flasherOff = {0, 0, 0, 1};
  c->tailLightOnColor = {1.0f, 0.05f, 0.05f, 1};
  c->tailLightOffColor = {0, 0, 0, 1};
  c->markerLightOnColor = {1.0f, 0.97f, 0.85f, 1};
  c->markerLightOffColor = {0, 0, 0, 1};
  c->flasher = setup.flasher;
  c->marker = setup.marker;
  c->reartailLight = setup.reartailLight;
  out.controller = c;
  return out;
}

}  // namespace game::driving
