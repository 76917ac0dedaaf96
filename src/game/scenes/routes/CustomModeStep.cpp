/*
 * Swaps the career train of a freshly built route scene for the custom-mode drive when the ride
 * asked for it. The choices arrive in TrainSelector's static fields and are rewritten as stored
 * settings, the career objects are put to sleep, and then the HUD, the camera switcher and the
 * customMode component are built and wired together. The order matters, since the retired rig's
 * cameras feed the switcher, and the switcher's cameras and the HUD's buttons feed customMode. The
 * step clears its static flag and livery afterwards, so they hold for one ride.
 */
#include "game/scenes/routes/CustomModeStep.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/audio/HonkXPSystem.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/CameraManager.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/TouchCameraController.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/custommode/GameStoreTrainSetup.h"
#include "game/driving/custommode/customMode.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainManager.h"
#include "game/flow/pause/PauseMenu.h"
#include "game/flow/pause/ScreenshotManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/routes/CustomCameraStep.h"
#include "game/scenes/routes/CustomModeTemplates.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/StepSupport.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace engine;
using kestovarstudio::custommode::Management::customMode;
using kestovarstudio::custommode::modules::customModeModules;
using Api = kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;
namespace TC = kestovarstudio::Trains::Coach;

namespace game::routes {

namespace {

using ui::kBottom, ui::kBottomLeft, ui::kBottomRight;

const Color kPantographColour{0.2f, 0.35f, 0.6f, 1};
const Color kLampColour{0.6f, 0.45f, 0.1f, 1};
const Color kHornColour{0.55f, 0.2f, 0.2f, 1};
const Color kBrakeColour{0.7f, 0.1f, 0.1f, 1};
const Color kQuietColour{0.5f, 0.5f, 0.5f, 1};

// The stored custom-mode choices customMode builds from, taken from the hand-off record. The
// template lists are in enum order, so an index is the type's number (coaches and end-of-train
// vehicles counted from 1, NONE having no template).
void StoreChoicesFromTrainSelector() {
  // Coaches need both a type and a positive limit; otherwise index 0 and limit 0 are stored. A
  // coach type numbered 1 with a limit of 8 gives index 0 and limit 8, so the index alone cannot
  // tell the two cases apart.
  const bool coaches = TrainSelector::coachType != TC::CoachType::NONE && TrainSelector::coachLimit > 0;
  Api::currentLocomotive(static_cast<int>(TrainSelector::locomotiveType));
  Api::currentCoach(coaches ? static_cast<int>(TrainSelector::coachType) - 1 : 0);
  Api::coachLimit(coaches ? TrainSelector::coachLimit : 0);
  // As on the career path, end-of-train vehicles close a rake of coaches and never run alone.
  const bool generator = coaches && TrainSelector::eogType != TC::EOGType::NONE;
  // The flag is stored apart from the index for the same reason: index 0 is both the first vehicle
  // and the value stored when there is none.
  Api::GeneratorCarAvailable(generator);
  Api::currentGeneratorCar(generator ? static_cast<int>(TrainSelector::eogType) - 1 : 0);
}

GameObject* Deactivate(GameObject* go) {
  if (go) go->SetActive(false);
  return go;
}

// The name may be a path such as Controls/PauseButton. Null comes back when the scene has no
// canvas, so callers test the result.
Transform* CanvasChild(const RouteSceneObjects& o, const char* name) {
  return o.canvas ? o.canvas->transform()->Find(name) : nullptr;
}

// The career train's builder, its controls and its camera rig stay in the scene, asleep.
struct RigCameras {
  // Null in either field makes the switcher create that camera itself.
  GameObject* master = nullptr;
  GameObject* dynamic = nullptr;
};

// Objects are deactivated, not destroyed, because the camera objects found here go on to serve the
// switcher. Each lookup is guarded, as a part may be missing from the scene.
RigCameras RetireCareerTrain(const RouteSceneObjects& o) {
  if (o.trainManager) Deactivate(o.trainManager->gameObject());
  if (auto* ui = InBuiltScene<TrainUiController>()) Deactivate(ui->gameObject());
  if (Transform* start = CanvasChild(o, "StartUp")) Deactivate(start->gameObject());
  if (Transform* menu = CanvasChild(o, "Camera")) Deactivate(menu->gameObject());
  if (auto* rig = InBuiltScene<CameraManager>()) Deactivate(rig->gameObject());
  // The switcher takes the rig's cameras over rather than making a second trackside camera.
  RigCameras cams;
  if (auto* touch = InBuiltScene<TouchCameraController>()) cams.master = touch->gameObject();
  if (auto* dynamic = InBuiltScene<DynamicCamera::DynamicCamera>()) cams.dynamic = dynamic->gameObject();
  return cams;
}

// Carries the controls from BuildHud, which makes them, to BindHud, which hands them to
// customMode. The objects themselves hang under the scene's canvas.
struct Hud {
  GameObject* engineStart = nullptr;
  GameObject* controls = nullptr;
  Button *startPantograph = nullptr, *pantograph = nullptr, *flasher = nullptr, *marker = nullptr,
         *headLight = nullptr, *horn = nullptr, *brake = nullptr;
  Slider* throttle = nullptr;
  Text* speed = nullptr;
};

// Makes two layers on the canvas: a start screen that is left showing, and the driving controls,
// which end up hidden. customMode receives both through BindHud. The canvas must not be null;
// BuildCustomModeDrive checks it before calling.
Hud BuildHud(const RouteSceneObjects& o) {
  Hud h;
  h.engineStart = ui::MakeImage("EngineStart", o.canvas, {.stretch = true}, {.color = {0, 0, 0, 0.55f}})->gameObject();
  ui::MakeLabel("Title", h.engineStart, {.pos = {0, 160}, .size = {1200, 100}},
                {.text = "Raise the pantograph to start", .fontSize = 48});
  h.startPantograph = ui::MakeButton("PantographButton", h.engineStart, {.pos = {0, -20}, .size = {360, 140}},
                                     {.caption = "Pantograph", .color = kPantographColour});

  h.controls = ui::MakeRect("CustomControls", o.canvas, {.stretch = true});
  const Vector2 side{200, 110};
  h.pantograph = ui::MakeButton("PantographButton", h.controls, {.anchor = kBottomLeft, .pos = {130, 330}, .size = side},
                                {.caption = "Pantograph", .color = kPantographColour});
  h.flasher = ui::MakeButton("Flasher", h.controls, {.anchor = kBottomLeft, .pos = {130, 200}, .size = side},
                             {.caption = "Flasher", .color = kLampColour});
  h.marker = ui::MakeButton("MarkerLight", h.controls, {.anchor = kBottomLeft, .pos = {130, 70}, .size = side},
                            {.caption = "Lamps", .color = kQuietColour});
  h.headLight = ui::MakeButton("HeadLight", h.controls, {.anchor = kBottomLeft, .pos = {350, 70}, .size = side},
                               {.caption = "Headlight", .color = kLampColour});
  h.horn = ui::MakeButton("Horn", h.controls, {.anchor = kBottomRight, .pos = {-330, 330}, .size = {180, 110}},
                          {.caption = "Horn", .color = kHornColour});
  h.brake = ui::MakeButton("Brake", h.controls, {.anchor = kBottomRight, .pos = {-330, 200}, .size = {180, 110}},
                           {.caption = "Brake", .color = kBrakeColour});
  h.throttle = ui::MakeSlider("Throttle", h.controls, {.anchor = kBottomRight, .pos = {-130, 360}, .size = {120, 600}},
                              {.min = 0, .max = 150, .direction = Slider::Direction::BottomToTop});
  // A dark backing under the white readout keeps it legible over bright scenery.
  const ui::Layout speedLayout{.anchor = kBottom, .pos = {0, 70}, .size = {360, 100}};
  ui::MakeImage("SpeedBacking", h.controls, speedLayout, {.color = {0, 0, 0, 0.6f}, .raycastTarget = false});
  h.speed = ui::MakeLabel("Speed", h.controls, speedLayout, {.text = "0 km/h", .fontSize = 56});
  // The pause button goes with the controls that are on screen, and photo mode hides and
  // brings back these controls, not the career ones.
  if (Transform* pause = CanvasChild(o, "Controls/PauseButton")) pause->SetParent(h.controls->transform(), false);
  if (auto* menu = InBuiltScene<PauseMenu>()) menu->controls = h.controls;
  if (auto* photo = InBuiltScene<ScreenshotManager>()) photo->controls = h.controls;
  // This must come after the pause button has moved out: a button still under Controls would
  // vanish with it.
  if (Transform* careerControls = CanvasChild(o, "Controls")) Deactivate(careerControls->gameObject());
  h.controls->SetActive(false);
  return h;
}

// Listeners are attached here for the horn, flasher and marker lamp. The headlight, brake,
// throttle and both pantograph buttons are handed over as references with no listener added here;
// the horn gets both treatments.
void BindHud(const Hud& h, customMode* mode) {
  // The horn challenge that the first connection starts listens for the career horns; this
  // train's horn answers it too, or the challenge could only be lost.
  h.horn->onClick.AddPersistentListener([] {
    // The instance is looked up at each press, not when the HUD is built, and a press without one
    // is ignored here.
    if (auto honk = HonkXPSystem::Instance) honk->HornPressed();
  });
  h.flasher->onClick.AddPersistentListener(ui::Call(mode, &customMode::ToggleFlasherLight));
  h.marker->onClick.AddPersistentListener(ui::Call(mode, &customMode::LocomotiveMarkerTailLightSwitch));
  auto& c = mode->trainControls;
  c.headLight = h.headLight;
  c.horn = h.horn;
  c.trainBreak = h.brake;
  c.throttle = h.throttle;
  c.controlsUi = h.controls;
  c.EngineStartUi = h.engineStart;
  // Two pantograph buttons with separate fields: this one sits on the start screen, the next among
  // the driving controls.
  c.pantographButton = h.startPantograph;
  c.togglePantographStateButton = h.pantograph;
  c.trainSpeed = h.speed;
}

// The catalogue models over the custom-mode templates: where a livery's textures go.
void AddLiveryModels(customMode* mode) {
  // None closes the locomotive list and is left out. One entry is pushed per type even when no
  // model is found, with an empty texture model, so that an entry's position follows its type's
  // number.
  for (int i = 0; i < static_cast<int>(LocomotiveType::None); ++i) {
    auto type = static_cast<LocomotiveType>(i);
    auto model = MakeLocomotiveModel(type);
    mode->locomotiveDLCModels.push_back({Resources::Load(CustomModeLocomotiveTemplateName(type)),
                                         model ? model->dLCTextureModel : DLCTextureModel{}});
  }
  // Coach types count from 1 and LHB_SLP is included, so type 1 adds the first entry, the same
  // offset of one that StoreChoicesFromTrainSelector uses for its index.
  for (int i = 1; i <= static_cast<int>(TC::CoachType::LHB_SLP); ++i) {
    auto type = static_cast<TC::CoachType>(i);
    auto model = MakeCoachModel(type);
    mode->coachDLCModels.push_back({Resources::Load(CustomModeCoachTemplateName(type)),
                                    model ? model->coachDlcTextureModel : DLCTextureModel{}});
  }
}

// Creates the component and fills in its templates, controls, start place, lamp colours and
// liveries. The refrences fields are left to the caller, which has the panel and the camera
// controller.
customMode* BuildCustomMode(const RouteSceneObjects& o, const Hud& h, GameObject* dynamicCamera) {
  GameObject* go = GameObject::Create("CustomMode");
  auto* mode = go->AddComponent<customMode>();
  mode->locomotives = CustomModeLocomotiveList();
  mode->coaches = CustomModeCoachList();
  mode->generatorCar = CustomModeGeneratorCarList();
  BindHud(h, mode);
  mode->trainControls.dynamicCamera = dynamicCamera;
  // Optional inputs: without a sun or a layout the component keeps its own defaults for these
  // fields.
  if (o.sun) mode->shadow = o.sun->GetComponent<Light>();
  if (o.layout) {
    mode->trackNumber = o.layout->train.track;
    mode->position = o.layout->train.position;
  }
  mode->tailLightOnColor = {1.0f, 0.05f, 0.05f, 1};
  mode->tailLightOffColor = {0, 0, 0, 1};
  mode->markerLightOnColor = {1.0f, 0.97f, 0.85f, 1};
  mode->markerLightOffColor = {0, 0, 0, 1};
  mode->flasherOn = {1.0f, 0.62f, 0.1f, 1};
  mode->flasherOff = {0, 0, 0, 1};
  AddLiveryModels(mode);

  auto* liveries = go->AddComponent<GameStoreTrainSetup>();
  liveries->customMode = mode;
  // Read now because the step clears the static livery once the drive is built.
  liveries->livery = GameStoreTrainSetup::locomotiveLivery;
  // Each type adds one entry, so type 1 comes first. A type without a model still gets an empty
  // entry, or the later ones would move down by one.
  for (int i = 1; i <= static_cast<int>(TC::EOGType::CABOOSE); ++i)
    if (auto model = MakeEOGModel(static_cast<TC::EOGType>(i))) liveries->eogTextureModels.push_back(model->coachDlcTextureModel);
    else liveries->eogTextureModels.emplace_back();
  return mode;
}

}  // namespace

void BuildCustomModeDrive(RouteSceneObjects& o) {
  StoreChoicesFromTrainSelector();
  RigCameras rig = RetireCareerTrain(o);
  if (!o.canvas) {
    Debug::LogError("[RouteScene] custom-mode drive: the scene has no driving screen; not built");
    return;
  }
  Hud hud = BuildHud(o);

  CustomCameraSetup cameras;
  cameras.canvas = o.canvas;
  cameras.orbitCamera = o.mainCamera;
  cameras.masterCamera = rig.master;
  cameras.dynamicCamera = rig.dynamic;
  // Stations beyond the first are not used; with none, the station camera looks at the world
  // origin.
  if (!o.stations.empty() && o.stations.front().station) cameras.stationView = o.stations.front().station->transform();
  CustomCameraSwitcher switcher = BuildCustomCameraSwitcher(cameras);

  GameObject* panelGo = GameObject::Create("CustomDrivingControls");
  auto* panel = panelGo->AddComponent<railroad::TrainControlsPanel>();
  customMode* mode = BuildCustomMode(o, hud, switcher.dynamicCamera);
  mode->refrences.demoUI_V3 = panel;
  mode->refrences.cameraController = switcher.controller;
  Debug::Log("[RouteScene] custom-mode drive: " + std::string(ToString(TrainSelector::locomotiveType)) + " with " +
             std::to_string(Api::coachLimit()) + " coach(es)");
}

// Registers the templates once, ahead of the build callback. The callback runs as a route build
// step and returns at once unless customModeDrive is set.
void RegisterCustomModeStep() {
  RegisterCustomModeTemplates();
  AddRouteBuildStep("CustomMode", [](RouteSceneObjects& o) {
    if (!customModeModules::customModeDrive) return;
    // One ride's choice: the next route scene loaded for any other ride gets the career train.
    BuildCustomModeDrive(o);
    // Both resets also run when the build stopped for want of a canvas, so the request is not
    // carried into the next scene.
    customModeModules::customModeDrive = false;
    GameStoreTrainSetup::locomotiveLivery.clear();
  });
}

}  // namespace game::routes
