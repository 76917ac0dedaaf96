/*
 * Assembles the yard shunting mission inside a route scene that is still being built. The build
 * step checks the layout's volumes, makes sure a custom-mode train exists, spawns the shunter,
 * adds the mission's screen parts and puts a script on each zone. Those objects stay switched off
 * until the mission root is enabled, which shows them together. From then on the dialogue lines
 * drive the sequence: their buttons call into the zones, and the zones and the decouple button
 * play further lines by index. Those indices are positions in the dialogue list, so the order in
 * which the lines are pushed is part of the logic.
 */
#include "game/scenes/routes/ShuntingStep.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/CameraSwithc.h"
#include "game/driving/custommode/customMode.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/flow/missions/Dilouge.h"
#include "game/flow/missions/MissionController.h"
#include "game/flow/missions/MissionResult.h"
#include "game/flow/missions/Shunting.h"
#include "game/scenes/routes/CustomModeStep.h"
#include "game/scenes/routes/CustomModeTemplates.h"
#include "game/scenes/routes/MissionDialogueBox.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/StepSupport.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/TrainControlsPanel.h"

using namespace engine;
using kestovarstudio::custommode::Management::customMode;
using kestovarstudio::custommode::modules::customModeModules;

namespace {

// Puts the yard's shunter on its road when the scene starts (the route manager places trains
// only once the scene is live).
class ShunterStand : public Component {
 public:
  // Both defaults equal the constants below, and BuildShunter writes them again before the scene
  // runs.
  int route = 5;
  float position = 0.97f;

  // Without a route manager or a locomotive on the same object, the shunter stays where it was
  // spawned and an error is logged.
  void Start() override {
    railroad::RouteManager* manager = railroad::RouteManager::Instance.get();
    auto* loco = GetComponent<railroad::Locomotive>();
    if (!manager || !loco) {
      Debug::LogError("[Shunting] The shunter has no route manager or locomotive to stand on its road");
      return;
    }
    // The position reaches the manager through its own field, not as an argument, so it has to be
    // set before ApplyRoute.
    manager->positionAlongRails = position;
    manager->ApplyRoute(loco, route, true);
  }
};

// Mission entry 0: what only the mission shows, switched on when MissionController starts it.
class ShuntingMissionObjects : public Component {
 public:
  std::vector<Ref<GameObject>> show;

  // Runs when the mission root is switched on. References that no longer point to an object are
  // skipped.
  void OnEnable() override {
    for (const auto& go : show)
      if (go) go->SetActive(true);
  }
};

}  // namespace

namespace game::routes {

namespace ui = engine::ui;

namespace {

constexpr const char* kCharacter = "Yard Master";
constexpr const char* kCompleteHeading = "MISSION COMPLETE";
constexpr const char* kCompleteText = "Shunting Mission Completed";
// These are positions in the dialogue list filled at the end of BuildShuntingMission: the eighth
// push is index 7. Inserting or removing a line earlier in the list means changing these constants
// and the index arguments after it.
constexpr int kBriefingLine = 1;
constexpr int kUncoupledLine = 7;
constexpr int kBufferStopLine = 8;
// Zero-based index into the scene's tracks, so the layout needs at least six of them.
constexpr int kShunterRoute = 5;
constexpr float kShunterPosition = 0.97f;
const Color kMarkerColour{1.0f, 0.75f, 0.1f, 1};

// Looks the dialogue up when the line is due, so handlers need not hold a pointer to it. Without
// an instance nothing is played.
void PlayLine(int index) {
  if (Dilouge* lines = Dilouge::instance.get()) lines->PlayDialogue(index);
}

::dialogueDatas Line(const std::string& text, const std::string& button, bool isFinal, int index) {
  ::dialogueDatas d;
  d.chraterName = kCharacter;
  d.chracterDilougeText = text;
  d.onCloseButtonText = button;
  d.isFinal = isFinal;
  // The index chooses the voice clip, "ShuntingLine7" for index 7. It does not place the line in
  // the list, so it must agree with the push order.
  d.chracterDilouge = MissionVoice(Str("ShuntingLine", index), 1.5f);
  return d;
}

// A line whose button plays the next one (the box stays up between them).
::dialogueDatas Chained(const std::string& text, int index) {
  ::dialogueDatas d = Line(text, "Next", false, index);
  d.onNextButtonClick.AddPersistentListener([next = index + 1] { PlayLine(next); });
  return d;
}

// Spawns the shunter from the custom-mode template and leaves its placing to ShunterStand. Returns
// null when the template is not found or the spawn fails, which the caller reports.
GameObject* BuildShunter() {
  Prefab shunterTemplate = Resources::Load(CustomModeLocomotiveTemplateName(LocomotiveType::Wdm));
  GameObject* shunter = shunterTemplate ? customModeModules::Spawn(shunterTemplate) : nullptr;
  if (!shunter) return nullptr;
  shunter->name = "Shunter";
  auto* stand = shunter->AddComponent<ShunterStand>();
  stand->route = kShunterRoute;
  stand->position = kShunterPosition;
  return shunter;
}

}  // namespace

// One volume is enough here, while BuildShuntingMission needs all three. A layout with just one or
// two therefore answers true and then fails to build.
bool HasShuntingVolumes(const RouteSceneObjects& o) {
  return VolumeOfKind(o, "shuntingStop") || VolumeOfKind(o, "shuntingBufferStop") ||
         VolumeOfKind(o, "shuntingCoupling");
}

bool BuildShuntingMission(RouteSceneObjects& o, MissionController* starter) {
  GameObject* stopVolume = VolumeOfKind(o, "shuntingStop");
  GameObject* bufferVolume = VolumeOfKind(o, "shuntingBufferStop");
  GameObject* couplingVolume = VolumeOfKind(o, "shuntingCoupling");
  // A layout with no shunting volume is an ordinary route, so this counts as success and nothing
  // is added.
  if (!stopVolume && !bufferVolume && !couplingVolume) return true;
  const std::string route = o.layout ? o.layout->route : std::string("?");
  if (!stopVolume || !bufferVolume || !couplingVolume || !o.canvas || !starter) {
    Debug::LogError(Str("[MissionStep] ", route,
                        ": the shunting mission needs its stop, buffer-stop and coupling volumes and a driving screen"));
    return false;
  }
  // Index 5 must exist: five tracks give 5 <= 5 and fail, six pass.
  if (o.tracks.size() <= static_cast<size_t>(kShunterRoute)) {
    Debug::LogError(Str("[MissionStep] ", route, ": the shunting mission needs tracks 4 and 5"));
    return false;
  }
  // The pieces drive customModeModules' train: this scene is a custom-mode drive whatever the
  // menus chose.
  customMode* mode = InBuiltScene<customMode>();
  // A drive that is already there is reused, so the scene does not get a second one. After
  // building, the lookup is repeated because the new component has to be found in the scene.
  if (!mode) {
    BuildCustomModeDrive(o);
    mode = InBuiltScene<customMode>();
  }
  if (!mode) {
    Debug::LogError(Str("[MissionStep] ", route, ": no custom-mode train for the shunting mission"));
    return false;
  }
  GameObject* canvas = o.canvas;
  // A lookup gives null when the canvas has no such child, so the button handlers below test these
  // references before using them.
  Ref<GameObject> controls = Child(canvas, "CustomControls");
  Ref<GameObject> throttle = Child(canvas, "CustomControls/Throttle");
  starter->EngineStart = Child(canvas, "EngineStart");

  GameObject* shunter = BuildShunter();
  auto* shunterLoco = shunter ? shunter->GetComponent<railroad::Locomotive>() : nullptr;
  if (!shunterLoco) {
    Debug::LogError(Str("[MissionStep] ", route, ": the shunter could not be built"));
    return false;
  }

  // The mission's screen parts.
  GameObject* hud = ui::MakeRect("Shunting", canvas, {.stretch = true});
  // The parent is hidden here and shown by the mission root. Children with their own flag off, the
  // decouple button and the reverser, stay hidden even then.
  hud->SetActive(false);
  // The two markers sit side by side: their centres are 240 units apart and each is 60 wide, which
  // leaves a gap of 180. They take no raycasts, so touches pass through them.
  auto* stopMarker = ui::MakeImage("StopMarker", hud, {.anchor = ui::kTop, .pos = {-120, -100}, .size = {60, 60}},
                                   {.color = kMarkerColour, .raycastTarget = false});
  auto* bufferMarker = ui::MakeImage("BufferMarker", hud, {.anchor = ui::kTop, .pos = {120, -100}, .size = {60, 60}},
                                     {.color = {0.9f, 0.2f, 0.15f, 1}, .raycastTarget = false});
  Button* decouple = ui::MakeButton("DecoupleButton", hud, {.anchor = ui::kBottom, .pos = {0, 260}, .size = {320, 120}},
                                    {.caption = "Decouple", .color = {0.6f, 0.35f, 0.1f, 1}, .fontSize = 40});
  decouple->gameObject()->SetActive(false);
  Slider* reverser = ui::MakeSlider("Reverser", hud, {.anchor = ui::kBottomRight, .pos = {-130, 360}, .size = {120, 600}},
                                    {.min = 0, .max = 1, .direction = Slider::Direction::BottomToTop});
  // The panel sits on the slider's own object, so one SetActive call switches both the slider and
  // the shunter's throttle panel.
  auto* shunterPanel = reverser->gameObject()->AddComponent<railroad::TrainControlsPanel>();
  shunterPanel->throttleSlider = reverser;
  reverser->gameObject()->SetActive(false);

  auto* fade = ui::MakeImage("ShuntingFade", canvas, {.stretch = true}, {.color = {0, 0, 0, 1}, .raycastTarget = false});
  auto* fadeGroup = fade->gameObject()->AddComponent<CanvasGroup>();
  // The full-screen image stays active but invisible. Without blocksRaycasts off it could swallow
  // touches meant for the controls. The stop zone and the coupling zone share this one group.
  fadeGroup->alpha = 0;
  fadeGroup->blocksRaycasts = false;

  // The zones, switched on with the mission.
  auto* stop = stopVolume->AddComponent<ShuntingManager>();
  stop->deCouple = decouple;
  stop->control = controls;
  stop->stoper = stopMarker->transform();
  stop->LoadingPannel = fadeGroup;
  stop->revSlider = reverser;

  auto* buffer = bufferVolume->AddComponent<ShuntingTrigger>();
  // The trigger holds both sides of the swap: the shunter with its new panel and slider, and in
  // preSlider the panel the custom-mode train uses until then.
  buffer->Wds6 = shunterLoco;
  buffer->demoUI_V3 = shunterPanel;
  buffer->preSlider = mode->refrences.demoUI_V3;
  buffer->revSlider = reverser;
  buffer->stopper = bufferMarker->transform();
  // The camera switcher is optional. Without a camera controller the field keeps its default and
  // the mission is still built.
  if (auto* cameras = mode->refrences.cameraController.get()) buffer->cameraSwithc = cameras->GetComponent<CameraSwithc>();

  auto* coupler = couplingVolume->AddComponent<ShuntCoupller>();
  coupler->loading = fadeGroup;
  coupler->slider = reverser;
  coupler->controls = reverser->gameObject();

  GameObject* missionRoot = GameObject::Create("ShuntingMission");
  auto* objects = missionRoot->AddComponent<ShuntingMissionObjects>();
  // The same four objects are switched off and listed, so whatever is hidden here is exactly what
  // the mission root shows later.
  for (GameObject* go : {stopVolume, bufferVolume, couplingVolume, hud}) {
    go->SetActive(false);
    objects->show.emplace_back(go);
  }
  missionRoot->SetActive(false);
  // Existing entries are dropped so that the shunting mission is entry 0.
  starter->mission.clear();
  starter->mission.emplace_back(missionRoot);

  // The buttons and the lines that call the pieces.
  Ref<ShuntingManager> stopRef(stop);
  // The handlers run after this function has returned, so they capture Refs and test them instead
  // of keeping raw pointers.
  Ref<ShuntingTrigger> bufferRef(buffer);
  Ref<GameObject> controlsRef = controls;
  decouple->onClick.AddPersistentListener([stopRef] {
    if (stopRef) stopRef->Decouple();
    PlayLine(kUncoupledLine);
  });
  buffer->onTriggerStay.AddPersistentListener([controlsRef] {
    if (controlsRef) controlsRef->SetActive(false);
    PlayLine(kBufferStopLine);
  });

  auto* lines = BuildMissionDialogueBox<::Dilouge>("ShuntingDialogue", canvas);
  // From here on the push order fixes the indices 0 to 14 that PlayLine uses.
  auto& d = lines->dialogueDatas;
  Ref<customMode> modeRef(mode);
  {
    ::dialogueDatas welcome = Line(
        "Welcome to the yard! Today you shunt a rake. Raise the pantograph and I will tell you the moves.",
        "Raise Pantograph", false, 0);
    welcome.onNextButtonClick.AddPersistentListener([modeRef] {
      // The start-up panel stays hidden in a mission: this is its pantograph press.
      if (modeRef && modeRef->trainControls.pantographButton) modeRef->trainControls.pantographButton->onClick.Invoke();
      PlayLine(kBriefingLine);
    });
    d.push_back(std::move(welcome));
  }
  d.push_back(Chained("Good, the pantograph is up. The rake behind you goes into siding 4, and the yard's shunter brings it out again.", 1));
  d.push_back(Chained("First drive along the approach road to the yellow marker.", 2));
  d.push_back(Chained("Stop inside the marked zone and stand still; do not run through it.", 3));
  d.push_back(Chained("Keep under 30 km/h in the yard at all times.", 4));
  // A final line without a handler: its button ends the briefing, and the next line waits for the
  // stop zone.
  d.push_back(Line("Off you go, slowly.", "Drive", true, 5));
  {
    ::dialogueDatas stopped = Line("Well stopped. The points are set: I will put the train into siding 4 for uncoupling.",
                                   "Into Siding", true, 6);
    // Leaving the stop zone is permitted first, because the loading step that follows takes the
    // train out of it.
    stopped.onNextButtonClick.AddPersistentListener([stopRef] {
      if (!stopRef) return;
      stopRef->updateExitStatus(true);
      stopRef->OnLoadingStart();
    });
    d.push_back(std::move(stopped));
  }
  d.push_back(Line("Uncoupled. Now drive the locomotive on to the buffer stop and stop inside the red zone; do not leave it.",
                   "OK", true, kUncoupledLine));
  d.push_back(Chained("Hold it there. Your locomotive stays at the buffer stop with its brakes on.", kBufferStopLine));
  d.push_back(Chained("The yard's diesel shunter stands in siding 5, ahead of the rake.", 9));
  d.push_back(Chained("You will drive it backwards: the reverser runs from 0 down to -15 km/h.", 10));
  d.push_back(Chained("Back it gently onto the rake; the coupling is made as soon as you reach it.", 11));
  {
    // Not final: the swap plays the next line, which the box must stay up for.
    ::dialogueDatas take = Line("Climb into the shunter.", "Take Shunter", false, 12);
    take.onNextButtonClick.AddPersistentListener([bufferRef] {
      if (bufferRef) bufferRef->SwapLocomotive();
    });
    d.push_back(std::move(take));
  }
  {
    ::dialogueDatas start = Line("You are in the shunter. Start the engine and reverse onto the rake.", "Start Engine", true, 13);
    Ref<GameObject> throttleRef = throttle;
    start.onNextButtonClick.AddPersistentListener([bufferRef, throttleRef, controlsRef] {
      // The train engine's throttle has nothing left to drive; the reverser takes its place.
      if (throttleRef) throttleRef->SetActive(false);
      // The controls were hidden at the buffer stop. The throttle is a child with its own flag now
      // off, so the panel comes back without it.
      if (controlsRef) controlsRef->SetActive(true);
      if (bufferRef) bufferRef->TurnonEngine();
    });
    d.push_back(std::move(start));
  }
  {
    ::dialogueDatas coupled = Line("Coupled! The rake is on the shunter and ready to go. Well done.", "Finish", true, 14);
    coupled.onNextButtonClick.AddPersistentListener([] { missions::ShowResult(kCompleteHeading, kCompleteText, true); });
    d.push_back(std::move(coupled));
  }
  Debug::Log(Str("[MissionStep] ", route, ": the shunting mission with ", d.size(), " lines"));
  return true;
}

}  // namespace game::routes
