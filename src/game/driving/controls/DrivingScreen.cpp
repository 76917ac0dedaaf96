/*
 * Builds the driving interface in code, and offers separate functions for the lamps on the
 * vehicles and a synthesised pantograph sound. BuildDrivingScreen is the entry point for the
 * interface: each helper creates one part of the canvas and returns pointers to its widgets, and
 * BuildController finally stores those it needs in the controller. The order of the calls matters,
 * since later parts of the canvas draw over earlier ones and the controller needs the controls and
 * the start-up panel to exist. The control group, the start-up panel and the alert's panel start
 * inactive.
 */
#include "game/driving/controls/DrivingScreen.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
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

// Hangs three lamp objects under the locomotive, placed from its length with the origin taken as
// its middle: for a length of 20 the flasher sits at z = 9, the marker lights at 10 and the tail
// lights at -10. A null locomotive gets nothing, and a null material leaves that lamp's renderer
// without one.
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
    // The material is shared, not cloned, so a colour change made through another holder shows on
    // this lamp.
    if (l.material) r->sharedMaterials = {l.material};
  }
}

// The lamp object is a child of the vehicle, while EOGLight sits on the vehicle itself and refers
// to it. Without a material both are still made, and eogMat is null.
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
  // Moved last: the renderer above has taken its copy, and lampMaterial is empty from here on.
  light->eogMat = std::move(lampMaterial);
  light->requiredEogLight = true;
  light->repeatRate = 0.5f;
}

// Synthesises the sound used when the setup supplies no clip: mono, 0.3 seconds at 22050 samples a
// second, which is 6615 samples.
std::shared_ptr<AudioClip> PantographConnectClip() {
  constexpr int kRate = 22050;
  // Multiplying before dividing keeps the integer result right; 3 / 10 on its own would be 0.
  constexpr int kSamples = kRate * 3 / 10;
  auto clip = AudioClip::Create("PantographConnect", kSamples, 1, kRate);
  std::vector<float> data(kSamples);
  // A struck-metal clunk: two inharmonic partials under a fast decay.
  for (int i = 0; i < kSamples; ++i) {
    float t = static_cast<float>(i) / kRate;
    // The envelope falls from 1 to about exp(-5.4) = 0.0045 at the end, so the clip is nearly
    // silent when it stops.
    float env = std::exp(-t * 18.0f);
    // The two partials add up to at most 1.5, so the peak stays within 0.6 * 1.5 = 0.9, inside the
    // -1..1 sample range.
    data[static_cast<size_t>(i)] =
        0.6f * env * (std::sin(2 * 3.14159265f * 180.0f * t) + 0.5f * std::sin(2 * 3.14159265f * 611.0f * t));
  }
  clip->SetData(data);
  return clip;
}

namespace {

using ui::kBottom, ui::kBottomLeft, ui::kBottomRight, ui::kLeft, ui::kRight, ui::kTop, ui::kTopRight;

const Color kPantographColour{0.2f, 0.35f, 0.6f, 1};
// Over pure white it still leaves a contrast of better than 5:1 with the white readout.
const Color kSpeedBackingColour{0, 0, 0, 0.6f};

// The strip along the top of the screen with the next station, the limits and the distance.
HUDUIManager* BuildHud(GameObject* canvas) {
  Image* strip = ui::MakeImage("HUD", canvas, {.anchor = kTop, .pos = {0, -70}, .size = {1400, 120}},
                               {.color = {0, 0, 0, 0.45f}, .raycastTarget = false});
  GameObject* hudGo = strip->gameObject();
  auto* hud = hudGo->AddComponent<HUDUIManager>();
  hud->upcomingStationName =
      ui::MakeLabel("NextStation", hudGo, {.anchor = kLeft, .pos = {220, 0}, .size = {420, 110}}, {.fontSize = 32});
  hud->currentSpeedLimitTxt =
      ui::MakeLabel("CurrentLimit", hudGo, {.pos = {-220, 0}, .size = {200, 110}}, {.fontSize = 48});
  hud->upcomingSpeedLimit = ui::MakeLabel("NextLimit", hudGo, {.pos = {80, 0}, .size = {200, 110}}, {.fontSize = 40});
  hud->remainingDistance =
      ui::MakeLabel("Distance", hudGo, {.anchor = kRight, .pos = {-200, 0}, .size = {380, 110}}, {.fontSize = 40});
  hud->normalColor = Color::white();
  hud->warningColor = {1, 0.2f, 0.15f, 1};
  return hud;
}

// The driving controls the controller needs, from the "Controls" group.
struct Controls {
  GameObject* group = nullptr;
  Button* pantograph = nullptr;
  Button* flasher = nullptr;
  Button* marker = nullptr;
  Button* hide = nullptr;
  Slider* throttle = nullptr;
  Slider* opacity = nullptr;
  Text* speed = nullptr;
};

Controls BuildControlWidgets(GameObject* canvas) {
  Controls c;
  // Stretched over the canvas so that the anchors of the widgets inside refer to the screen's
  // edges and corners. The common parent also lets one SetActive call show or hide them all.
  c.group = ui::MakeRect("Controls", canvas, {.stretch = true});
  const Vector2 sideButton{200, 110};
  c.pantograph =
      ui::MakeButton("PantographButton", c.group, {.anchor = kBottomLeft, .pos = {130, 330}, .size = sideButton},
                     {.caption = "Pantograph", .color = kPantographColour});
  c.flasher = ui::MakeButton("Flasher", c.group, {.anchor = kBottomLeft, .pos = {130, 200}, .size = sideButton},
                             {.caption = "Flasher", .color = {0.6f, 0.45f, 0.1f, 1}});
  c.marker = ui::MakeButton("MarkerLight", c.group, {.anchor = kBottomLeft, .pos = {130, 70}, .size = sideButton},
                            {.caption = "Lamps", .color = {0.5f, 0.5f, 0.5f, 1}});
  c.hide = ui::MakeButton("HideControls", c.group, {.anchor = kTopRight, .pos = {-110, -200}, .size = {180, 80}},
                          {.caption = "Dim", .color = {0.3f, 0.3f, 0.3f, 1}});
  c.throttle = ui::MakeSlider("Throttle", c.group, {.anchor = kBottomRight, .pos = {-130, 360}, .size = {120, 600}},
                              {.min = 0, .max = 150, .direction = Slider::Direction::BottomToTop});
  c.opacity = ui::MakeSlider("Opacity", c.group, {.anchor = kTopRight, .pos = {-200, -300}, .size = {300, 40}},
                             {.min = 0, .max = 1, .direction = Slider::Direction::LeftToRight});
  // The white readout sits over the platforms in the default view, where a bright, lit platform
  // swallowed it; the dark backing, made just before it so it draws underneath, keeps it
  // legible on any scene. Presses pass through it, and the dimmer leaves it alone.
  const ui::Layout speedLayout{.anchor = kBottom, .pos = {0, 70}, .size = {360, 100}};
  // Uses the same layout as the label, so the two stay aligned when the readout is moved or
  // resized.
  ui::MakeImage("SpeedBacking", c.group, speedLayout, {.color = kSpeedBackingColour, .raycastTarget = false});
  c.speed = ui::MakeLabel("Speed", c.group, speedLayout, {.text = "0 km/h", .fontSize = 56});
  return c;
}

// The "Dim" button fades the controls it lists; the opacity slider sets how see-through the
// buttons and the throttle are.
void BindControlsLook(const Controls& c) {
  const std::vector<Image*> throttleImages = ui::ImagesOf(c.throttle);

  auto* dimmer = c.group->AddComponent<ControlsHide>();
  // The Dim button's own image is left out, so the button that brings the controls back keeps its
  // full background; its caption is in the text list below and does fade.
  for (Button* b : {c.pantograph, c.flasher, c.marker}) dimmer->controls.push_back(b->GetComponent<Image>());
  for (Image* i : throttleImages) dimmer->controls.push_back(i);
  for (Button* b : {c.pantograph, c.flasher, c.marker, c.hide}) dimmer->controlsText.push_back(ui::CaptionOf(b));
  dimmer->controlsText.push_back(c.speed);
  c.hide->onClick.AddPersistentListener(ui::Call(dimmer, &ControlsHide::hideControls));

  auto* see = c.group->AddComponent<Transperentcontrols>();
  // Unlike the dimmer's image list, this one includes the Dim button. The opacity slider itself is
  // in neither.
  see->controls = {c.pantograph, c.flasher, c.marker, c.hide};
  for (Image* i : throttleImages) see->SliderComponents.push_back(i);
  see->ControlOpacity = c.opacity;
  c.opacity->onValueChanged.AddPersistentListener(ui::Call(see, &Transperentcontrols::TransperentButtons));
}

Controls BuildControls(GameObject* canvas) {
  Controls c = BuildControlWidgets(canvas);
  BindControlsLook(c);
  c.group->SetActive(false);
  return c;
}

// Covers the screen until the train is ready; its button raises the pantograph.
struct StartUpPanel {
  GameObject* panel = nullptr;
  Button* pantograph = nullptr;
};

StartUpPanel BuildStartUpPanel(GameObject* canvas) {
  StartUpPanel p;
  // Stretched over the canvas and made after the controls, so it lies over them; an alpha of 0.55
  // darkens the scene without hiding it.
  p.panel = ui::MakeImage("StartUp", canvas, {.stretch = true}, {.color = {0, 0, 0, 0.55f}})->gameObject();
  ui::MakeLabel("Title", p.panel, {.pos = {0, 160}, .size = {1200, 100}},
                {.text = "Raise the pantograph to start", .fontSize = 48});
  p.pantograph = ui::MakeButton("PantographButton", p.panel, {.pos = {0, -20}, .size = {360, 140}},
                                {.caption = "Pantograph", .color = kPantographColour});
  p.panel->SetActive(false);
  return p;
}

HUDAlert* BuildAlert(GameObject* canvas) {
  const Vector2 size{900, 140};
  GameObject* alertGo = ui::MakeRect("Alert", canvas, {.anchor = kTop, .size = size});
  // The component sits on the outer object, which stays active, while only the inner panel is
  // switched off at the end; on the panel it would go inactive with it.
  auto* alert = alertGo->AddComponent<HUDAlert>();
  GameObject* panel = ui::MakeRect("Panel", alertGo, {.size = size});
  GameObject* glow = ui::MakeRect("Glow", panel, {.size = size});
  alert->GlowCanvasGroup = glow->AddComponent<CanvasGroup>();
  // The group's alpha covers both glow images at once, so the glow starts invisible without a
  // change to their own colours.
  alert->GlowCanvasGroup->alpha = 0;
  const ui::ImageOptions decoration{.raycastTarget = false};
  alert->Glow1 = ui::MakeImage("Glow1", glow, {.size = {920, 160}}, decoration);
  alert->Glow2 = ui::MakeImage("Glow2", glow, {.size = {940, 180}}, decoration);
  alert->icon = ui::MakeImage("Icon", panel, {.anchor = kLeft, .pos = {80, 0}, .size = {100, 100}}, decoration);
  alert->message = ui::MakeLabel("Message", panel, {.pos = {60, 0}, .size = {700, 120}}, {.fontSize = 36});
  alert->HUDAlertRef = ui::RectOf(panel);
  // The order must match HUDAlertColor, whose values index this list: RED is 0, GREEN 1 and YELLOW
  // 2.
  alert->hudAlertColor = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1}, {0.95f, 0.8f, 0.1f, 1}};
  panel->SetActive(false);
  return alert;
}

// Created before any mission piece that sets its override.
TrainUiController* BuildController(const Controls& controls, const StartUpPanel& startUp,
                                   const DrivingScreenSetup& setup) {
  GameObject* controllerGo = GameObject::Create("DrivingControls");
  auto* panelKit = controllerGo->AddComponent<railroad::TrainControlsPanel>();
  auto* c = controllerGo->AddComponent<TrainUiController>();
  c->_pantographStartUpPanel = startUp.panel;
  // Two buttons carry the name PantographButton: the start-up panel's goes to _pantographBtn and
  // the one among the controls to _pantographUiBtn. Both are plain Button pointers, so the
  // compiler would not notice a swap.
  c->_pantographBtn = startUp.pantograph;
  c->_pantographUiBtn = controls.pantograph;
  c->_drivingControls = controls.group;
  c->_flasher = controls.flasher;
  c->_markerLight = controls.marker;
  c->_accelerationSlider = controls.throttle;
  c->_speedMeter = controls.speed;
  c->_trainSlider = panelKit;
  // A clip from the setup wins; the synthesised one is built only when there is none.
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
  return c;
}

}  // namespace

DrivingScreen BuildDrivingScreen(const DrivingScreenSetup& setup) {
  DrivingScreen out;
  out.canvas = ui::MakeCanvas("Canvas");
  out.hud = BuildHud(out.canvas);
  Controls controls = BuildControls(out.canvas);
  StartUpPanel startUp = BuildStartUpPanel(out.canvas);
  out.alert = BuildAlert(out.canvas);
  // TouchCameraController::IsOverUi reports no UI when the scene has no event system, so without
  // this object a drag over the buttons would also count as a drag of the camera.
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  out.controller = BuildController(controls, startUp, setup);
  return out;
}

}  // namespace game::driving
