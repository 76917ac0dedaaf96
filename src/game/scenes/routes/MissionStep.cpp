/*
 * Adds the mission objects to a route scene as one build step. Each scene gets a
 * MissionController; shunting volumes then lead to the shunting mission, and otherwise a full set
 * of washing-plant volumes leads to the plant. The plant is wired around one WashingPlantTrigger
 * on the stop volume: brushes, water, sound, cameras, driving controls and dialogue are collected
 * in it, and the sensor and the dialogue buttons refer back to it. Screen parts and rig cameras
 * are looked up by name while building, so they must be there first.
 */
#include "game/scenes/routes/MissionStep.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/flow/missions/AutomaticWashingPlantCameraController.h"
#include "game/flow/missions/Dilouge.h"
#include "game/flow/missions/MissionController.h"
#include "game/flow/missions/WashingPlantTrigger.h"
#include "game/scenes/routes/MissionDialogueBox.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/StepSupport.h"
#include "game/scenes/routes/ShuntingStep.h"

using namespace engine;

namespace game::routes {

namespace ui = engine::ui;

namespace {

constexpr const char* kCharacter = "Depot Supervisor";
constexpr int kBrushes = 4;
constexpr int kSprinklers = 3;

std::shared_ptr<AnimatorController> BrushController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "WashingBrush";
  c->AddParameter("ToggleBrushes", AnimatorControllerParameterType::Bool);
  c->AddState("Idle", 1.0f, true);
  return c;
}

void BuildWashingPlant(RouteSceneObjects& o, GameObject* sensorVolume, GameObject* stopVolume,
                       GameObject* completeVolume) {
  auto* stop = stopVolume->AddComponent<WashingPlantTrigger>();

  // The plant itself, in the middle of the washing bay.
  GameObject* plant = GameObject::Create("WashingPlant");
  // Taking over the stop volume's position and rotation lets the offsets below be given in the
  // bay's own axes.
  plant->transform()->SetPositionAndRotation(stopVolume->transform()->position(), stopVolume->transform()->rotation());
  auto brushController = BrushController();
  for (int i = 0; i < kBrushes; ++i) {
    GameObject* brush = GameObject::Create(Str("Brush ", i), plant->transform());
    // Brushes alternate between the sides, 40 m apart: 0 and 2 at x = -2.4, 1 and 3 at x = 2.4,
    // with z running -60, -20, 20, 60.
    brush->transform()->SetLocalPosition({i % 2 == 0 ? -2.4f : 2.4f, 2, -60.0f + 40.0f * static_cast<float>(i)});
    auto* animator = brush->AddComponent<Animator>();
    animator->runtimeAnimatorController = brushController;
    stop->brushes.push_back(animator);
  }
  for (int i = 0; i < kSprinklers; ++i) {
    GameObject* water = GameObject::Create(Str("Water ", i), plant->transform());
    water->transform()->SetLocalPosition({0, 6, -50.0f + 50.0f * static_cast<float>(i)});
    water->SetActive(false);
    stop->waterSprinkle.push_back(water);
  }
  auto* sound = plant->AddComponent<AudioSource>();
  sound->playOnAwake = false;
  sound->loop = true;
  // 44100 samples at 22050 Hz make a loop of two seconds.
  sound->clip = AudioClip::Create("WashingPlantRunning", 44100, 1, 22050);
  stop->audioSource = sound;

  // The plant's camera, off until the hand-over; it starts at the first viewpoint.
  GameObject* camObject = GameObject::Create("PlantCamera", plant->transform());
  camObject->tag = "MainCamera";
  auto* cam = camObject->AddComponent<Camera>();
  auto* follow = camObject->AddComponent<AutomaticWashingPlantCameraController>();
  follow->mainCamera = cam;
  for (GameObject* node : o.cameraNodes) follow->cameraAngles.push_back(node);
  // Set as a world position, since the viewpoint need not be a child of the plant. Without
  // viewpoints the camera stays at the plant's origin.
  if (!o.cameraNodes.empty()) camObject->transform()->SetPosition(o.cameraNodes.front()->transform()->position());
  camObject->SetActive(false);
  stop->mainCamera = camObject;
  // The rig's cameras are found by name, and one that is not found is left out; the scene's main
  // camera is added after them if it is set.
  for (const char* name : {"Master Camera", "Dynamic Camera"})
    if (GameObject* rigCamera = GameObject::Find(name)) stop->Cameras.push_back(rigCamera);
  if (o.mainCamera) stop->Cameras.push_back(o.mainCamera);

  // The driving screen's parts.
  GameObject* canvas = o.canvas;
  stop->controlUi = Child(canvas, "Controls");
  if (Ref<GameObject> throttle = Child(canvas, "Controls/Throttle")) stop->locomotiveSlider = throttle->GetComponent<Slider>();
  for (const char* path : {"Camera", "HUD"})
    if (Ref<GameObject> go = Child(canvas, path)) stop->hideControl.push_back(go);

  auto* fade = ui::MakeImage("WashingPlantFade", canvas, {.stretch = true}, {.color = {0, 0, 0, 1}, .raycastTarget = false});
  auto* fadeGroup = fade->gameObject()->AddComponent<CanvasGroup>();
  // The image is opaque black, so the group's alpha alone decides how dark the screen is; at 0 the
  // scene shows, and clicks pass through to the controls.
  fadeGroup->alpha = 0;
  fadeGroup->blocksRaycasts = false;
  stop->loadingScreen = fadeGroup;

  Button* camButton = ui::MakeButton("WashingPlantCameraButton", canvas,
                                     {.anchor = ui::kTopRight, .pos = {-140, -260}, .size = {220, 90}},
                                     {.caption = "VIEW", .color = {0.2f, 0.35f, 0.6f, 1}, .fontSize = 32,
                                      .onClick = ui::Call(follow, &AutomaticWashingPlantCameraController::Cam)});
  // Hidden at first, but handed to both the camera controller and the sensor, so either can reach
  // it while it is inactive.
  camButton->gameObject()->SetActive(false);
  follow->cameraAngleChange = camButton;

  auto* sensor = sensorVolume->AddComponent<WashingPlantSensor>();
  sensor->WashingPlantTrigger = stop;
  sensor->AutomaticWashingPlantCameraController = follow;
  sensor->ChangeCameraAngleBtn = camButton->gameObject();
  completeVolume->AddComponent<MissionComplete>();

  // The character's lines.
  auto* lines = BuildMissionDialogueBox<::WashingPlant>("WashingPlantDialogue", canvas);
  stop->WashingPlant = lines;

  ::dialogueDatas welcome;
  welcome.chraterName = kCharacter;
  welcome.chracterDilougeText =
      "Welcome to the automatic washing plant! Raise the pantograph, then drive in slowly and stop inside the plant "
      "for the wash.";
  welcome.onCloseButtonText = "Raise Pantograph";
  welcome.chracterDilouge = MissionVoice("WashingPlantLine0", 2.5f);
  welcome.isFinal = true;
  // The button listeners hold a Ref and test it on each click, as they are stored with the
  // dialogue lines and not in the trigger.
  Ref<WashingPlantTrigger> stopRef(stop);
  welcome.onNextButtonClick.AddPersistentListener([stopRef] {
    // The drive starts without the start-up panel: this is the first pantograph move.
    if (TrainUiController* controls = TrainUiController::Instance.get()) controls->PantographStartUpUi();
    // Runs after the pantograph move, and also when there are no driving controls.
    if (stopRef) stopRef->SetupWashingPlantScreen();
  });
  // The place in this list is the line number: welcome is 0 and washing 1, so the order of the two
  // additions matters.
  lines->dialogueDatas.push_back(std::move(welcome));

  ::dialogueDatas washing;
  washing.chraterName = kCharacter;
  washing.chracterDilougeText =
      "Well stopped! Hold still while the brushes and water do their work. Then drive out slowly: the plant keeps you "
      "under 4 km/h all the way to the depot.";
  washing.onCloseButtonText = "Drive Out";
  washing.chracterDilouge = MissionVoice("WashingPlantLine1", 3.0f);
  washing.isFinal = true;
  washing.onNextButtonClick.AddPersistentListener([stopRef] {
    if (stopRef && stopRef->controlUi) stopRef->controlUi->SetActive(true);
  });
  lines->dialogueDatas.push_back(std::move(washing));
}

}  // namespace

void RegisterMissionStep() {
  AddRouteBuildStep("Missions", [](RouteSceneObjects& o) {
    GameObject* starter = GameObject::Create("MissionController");
    auto* controller = starter->AddComponent<MissionController>();
    controller->EngineStart = Child(o.canvas, "StartUp");
    // Shunting comes first and ends the step, so a layout with both kinds of volume gets no
    // washing plant.
    if (HasShuntingVolumes(o)) {
      BuildShuntingMission(o, controller);
      return;
    }

    GameObject* sensor = VolumeOfKind(o, "washingPlantSensor");
    GameObject* stop = VolumeOfKind(o, "washingPlantStop");
    GameObject* complete = VolumeOfKind(o, "missionComplete");
    // Having none of the three is normal for a route without a plant. One or two, or all three
    // without a canvas, is reported and no plant is built; the MissionController made above stays.
    if (!sensor && !stop && !complete) return;
    if (!sensor || !stop || !complete || !o.canvas) {
      Debug::LogError(Str("[MissionStep] ", o.layout ? o.layout->route : std::string("?"),
                          ": the washing plant needs its sensor, stop and completion volumes and a driving screen"));
      return;
    }
    BuildWashingPlant(o, sensor, stop, complete);
  });
}

}  // namespace game::routes
