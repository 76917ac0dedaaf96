/*
 * Builds what a route scene has around the player's own train: AI traffic, signals, traffic
 * points, weather and the experience display. BuildWorld is the entry point, run as a route build
 * step, and it turns the layout's lists into game objects one entry at a time. PlaceOf converts a
 * track and distance into a world pose, and an entry that cannot be placed becomes a null in its
 * result list, so positions there still match the layout's indices. Trains come before the points
 * that refer to them, and weather comes after both because it receives pointers to the first train
 * and to the signals and points tied to it.
 */
#include "game/scenes/routes/RouteWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/AudioClip.h"
#include "engine/io/Texture2D.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuild.h"
#include "engine/render/PostProcessVolume.h"
#include "game/core/economy/XpManager.h"
#include "game/driving/train/TrainTypes.h"
#include "game/driving/world/AiTraffic.h"
#include "game/driving/world/AiTrainDress.h"
#include "game/driving/world/LoadWeatherPreset.h"
#include "game/driving/world/Signals.h"
#include "game/scenes/routes/Models.h"
#include "game/driving/world/WeatherScene.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/rain/Rain.h"
#include "kits/sky/Sky.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/Wagon.h"

using namespace engine;

namespace game::routes {

namespace {

// Metres. Each length feeds the vehicle component, the body mesh and the collider alike, and the
// locomotive's also goes to its spline follower, so changing the constant keeps them in step.
constexpr float kAiLocoLength = 20.0f;
constexpr float kAiCoachLength = 22.0f;

// The same spot the route builder gives a track place; false (with an error naming the
// member, "signals[0].clearedBy.at") when it lies beyond the end of its track. The builder
// refuses such a layout before this runs; this guards a layout built by other means.
bool PlaceOf(const RouteSceneObjects& o, const TrackPlace& p, const std::string& where, Placement& out) {
  // `p.track` must already be a valid index into o.tracks; the test below concerns the distance
  // only, and a distance exactly equal to the track's length is accepted.
  const railroad::Route* r = o.tracks[static_cast<size_t>(p.track)];
  if (p.at > r->length()) {
    Debug::LogError(Str("[RouteScene] ", o.layout->route, ": ", where, ".at: ", p.at,
                        " m lies beyond the end of track ", p.track, " (", r->length(), " m); not built"));
    return false;
  }
  // The heading ignores the gradient, so objects stand upright on a slope. A nearly vertical
  // tangent leaves no horizontal part to normalise, and world forward is used in its place.
  Vector3 fwd = r->GetTangent(p.at);
  Vector3 flat{fwd.x, 0, fwd.z};
  if (flat.sqrMagnitude() < 1e-8f) flat = Vector3::forward();
  flat = flat.normalized();
  // Up crossed with the heading points right: heading +Z gives +X, so an offset of 3 moves the
  // spot 3 m towards +X and -3 moves it to the left. Height is added along world up, not along the
  // track's normal.
  Vector3 right = Vector3::Cross(Vector3::up(), flat);
  out.position = r->GetPoint(p.at) + right * p.offset + Vector3::up() * p.height;
  // The yaw is applied after the track heading, so it is relative to the track: 180 faces back
  // down the line whatever the line's direction.
  out.rotation = Quaternion::LookRotation(flat) * Quaternion::Euler(0, p.yaw, 0);
  return true;
}

// The pose is set in world space, so the parent serves for grouping and does not shift the object.
GameObject* Placed(const std::string& name, Transform* parent, const Placement& at) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPositionAndRotation(at.position, at.rotation);
  return go;
}

// The centre is raised by half the height so that the box stands on the object's origin: a size of
// {10, 8, 20} covers 0 to 8 m upwards, and 5 m and 10 m either way across and along.
void TriggerBox(GameObject* go, Vector3 size) {
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->center = {0, size.y / 2, 0};
  box->isTrigger = true;
}

// A plain 4 by 4 texture of one colour, enough for a livery without an image file.
std::shared_ptr<Texture2D> Livery(const char* name, Color32 colour) {
  auto t = std::make_shared<Texture2D>(4, 4, colour);
  t->name = name;
  return t;
}

// A two-tone horn of `seconds`, synthesised (no audio files ship with the game).
std::shared_ptr<AudioClip> Horn(const char* name, float low, float high) {
  // The clip lasts 1.5 s: 22050 * 3 / 2 = 33075 mono samples.
  constexpr int kRate = 22050;
  const int samples = kRate * 3 / 2;
  auto clip = AudioClip::Create(name, samples, 1, kRate);
  std::vector<float> data(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    float t = static_cast<float>(i) / kRate;
    // The volume ramps up over the first 0.05 s and down over the last 0.05 s, since 0.05 * 20 =
    // 1; starting or stopping at full level would click. Two sines at 0.3 each peak at 0.6 at
    // most, so the sum cannot clip.
    float envelope = std::min(1.0f, std::min(t, 1.5f - t) * 20.0f);
    data[static_cast<size_t>(i)] =
        0.3f * envelope * (std::sin(6.2831853f * low * t) + std::sin(6.2831853f * high * t));
  }
  clip->SetData(data);
  return clip;
}

// The livery and horn databases, made once per scene and held by shared pointers, so the trains
// refer to the same textures and clips instead of each synthesising its own.
struct TrafficKit {
  std::shared_ptr<RandomAILocomotiveTexturesDB> locoTextures;
  std::shared_ptr<RandomAICoachTexturesDB> coachTextures;
  std::shared_ptr<RandomAIHornDB> horns;
};

TrafficKit MakeTrafficKit() {
  TrafficKit k;
  k.locoTextures = std::make_shared<RandomAILocomotiveTexturesDB>();
  k.locoTextures->aiLocomotiveTextures = {Livery("AI loco blue", {40, 70, 150, 255}), Livery("AI loco red", {160, 40, 35, 255}),
                                          Livery("AI loco green", {40, 110, 60, 255})};
  k.coachTextures = std::make_shared<RandomAICoachTexturesDB>();
  k.coachTextures->aiCoachTextures = {Livery("AI coach maroon", {110, 30, 35, 255}), Livery("AI coach brown", {100, 65, 45, 255}),
                                      Livery("AI coach grey", {120, 120, 125, 255})};
  k.horns = std::make_shared<RandomAIHornDB>();
  k.horns->hornAudio = {Horn("AI horn low", 311, 370), Horn("AI horn high", 440, 554)};
  return k;
}

// Gives a vehicle its mesh and a solid-sized box around it. The box is 4.3 m high with its centre
// at 2.15 m, so it rests on the vehicle's origin just as the trigger boxes do.
BoxCollider* Body(GameObject* go, const std::shared_ptr<Material>& material, const std::string& second, float length,
                  std::shared_ptr<const Mesh> shape) {
  auto* r = go->AddComponent<MeshRenderer>();
  r->meshName = "AITrain";
  r->mesh = std::move(shape);
  // One livery for the whole body; the second slot (a locomotive's underframe, a coach's window
  // band) and the glass in the models' own colours.
  r->sharedMaterials = {material, models::ModelMaterial(second), models::ModelMaterial("Glass")};
  auto* box = go->AddComponent<BoxCollider>();
  box->size = {3.2f, 4.3f, length};
  box->center = {0, 2.15f, 0};
  return box;
}

// The AI locomotive, running up to `speed` km/h once switched on, and its horn's source.
struct AiLocomotive {
  railroad::Locomotive* loco = nullptr;
  AudioSource* horn = nullptr;
};

// The engines are on and acceleration is applied from the start, so switching the train's root on
// is what sets it going; `speed` is the ceiling. The horn sits on a child object and stays silent
// on waking, leaving another component to sound it.
AiLocomotive BuildAiLocomotive(GameObject* root, float speed, const std::shared_ptr<Material>& material) {
  GameObject* lgo = GameObject::Create("Locomotive", root->transform());
  lgo->tag = "Traffic";
  auto* loco = lgo->AddComponent<railroad::Locomotive>();
  loco->length = kAiLocoLength;
  loco->maxSpeed = speed;
  loco->accelerationRate = 4.0f;
  loco->enginesOn = true;
  loco->acceleration = 1.0f;
  Body(lgo, material, "Running Gear", kAiLocoLength, models::LocomotiveBody(models::LocoKind::Diesel, kAiLocoLength));
  auto* horn = GameObject::Create("Horn", lgo->transform())->AddComponent<AudioSource>();
  horn->playOnAwake = false;
  return {loco, horn};
}

// The coaches, each with its running sound for the dress to play.
std::vector<GameObject*> BuildAiCoaches(GameObject* root, int count, const std::shared_ptr<Material>& material,
                                        RandomAiTrainTextureGenerator* dress) {
  std::vector<GameObject*> wagons;
  // A count of zero yields an empty list, which makes a locomotive running alone. Names count from
  // 1 while the index counts from 0.
  for (int i = 0; i < count; ++i) {
    GameObject* w = GameObject::Create(Str("Coach ", i + 1), root->transform());
    w->tag = "Traffic";
    w->AddComponent<railroad::Wagon>()->length = kAiCoachLength;
    Body(w, material, "Coach Interior", kAiCoachLength, models::VehicleBody(models::VehicleKind::Passenger, kAiCoachLength));
    auto* sound = w->AddComponent<AudioSource>();
    sound->loop = true;
    sound->playOnAwake = false;
    // The sound is handed to `dress` here, so that component has to exist before the coaches are
    // built.
    dress->coachAudio.emplace_back(sound);
    wagons.push_back(w);
  }
  return wagons;
}

// Builds one AI train and appends its record to `records`. Returns null, with nothing created,
// when its place is beyond the track's end; such a train also gets no record, so with three trains
// and the second refused, `records` holds two entries while the caller's list holds three.
GameObject* BuildTrafficTrain(const RouteSceneObjects& o, size_t index, Transform* group, const TrafficKit& kit,
                              AITrafficTrainModle& records) {
  const TrafficTrainData& t = o.layout->traffic[index];
  // PlaceOf is called just for its range check. The pose is discarded because the spline follower
  // below positions the train from its route and distance.
  Placement unused;
  if (!PlaceOf(o, t.place, Str("traffic[", index, "]"), unused)) return nullptr;
  GameObject* root = GameObject::Create(t.name, group);
  root->tag = "Traffic";
  // Both materials belong to this train alone, so dressing it in a livery leaves the other trains'
  // colours as they are. The same pointers go to the bodies, the dress component and the record,
  // which therefore all act on one material.
  auto locoMat = Material::Create(t.name + "/Locomotive");
  auto coachMat = Material::Create(t.name + "/Coach");
  auto [loco, horn] = BuildAiLocomotive(root, t.speed, locoMat);

  auto* dress = root->AddComponent<RandomAiTrainTextureGenerator>();
  dress->randomAILocomotiveTexturesDB = kit.locoTextures;
  dress->randomAICoachTexturesDB = kit.coachTextures;
  dress->aiLocomotiveMat = locoMat;
  dress->aiCoachMat = coachMat;
  auto* hornDress = root->AddComponent<RandomAiTrainHornGenerator>();
  hornDress->aIHornDB = kit.horns;
  hornDress->hornSource = horn;

  loco->AddWagons(BuildAiCoaches(root, t.coaches, coachMat, dress));
  // Route, distance and vehicle length are filled in before Restart, so that it starts from the
  // layout's place and not from the follower's defaults.
  railroad::SplineFollower* follower = loco->splineFollower();
  follower->vehicleLength = kAiLocoLength;
  follower->route = o.tracks[static_cast<size_t>(t.place.track)];
  follower->distance = t.place.at;
  follower->Restart();

  auto record = std::make_shared<AITrafficDatabase>();
  record->trainName = t.name;
  record->locomotive = loco;
  record->locomotiveMat = locoMat;
  record->coachMat = coachMat;
  records.aiTrafficTrain.push_back(record);

  // Done last, once everything is wired. The locomotive and coaches are children of the root, so
  // this one switch holds the whole train back, and activating the root later releases it.
  if (!t.active) root->SetActive(false);
  return root;
}

GameObject* Lamp(Transform* post, const char* name, float height, Color colour) {
  GameObject* go = GameObject::Create(name, post);
  go->transform()->SetLocalPosition({0, height, 0});
  auto m = Material::Create(std::string("Signal/") + name);
  // Base and emission colours are the same, so the lamp glows in its own hue instead of depending
  // on scene light.
  m->SetColor(colour);
  m->EnableKeyword("_EMISSION");
  m->SetColor("_EmissionColor", colour);
  auto* r = go->AddComponent<MeshRenderer>();
  r->meshName = "SignalLamp";
  r->mesh = models::Lamp(0.36f);
  r->sharedMaterials = {m};
  return go;
}

// The signal's clearing volume, or null when it could not be placed.
EnableSignal* BuildSignal(const RouteSceneObjects& o, size_t index, Transform* group) {
  const SignalData& s = o.layout->signals[index];
  const std::string w = Str("signals[", index, "]");
  // The three places are checked before any object is created, so a signal is built whole or not
  // at all. The checks stop at the first failure, and the log then names only that member.
  Placement at, clear, check;
  if (!PlaceOf(o, s.place, w, at) || !PlaceOf(o, s.clearedBy, w + ".clearedBy", clear) ||
      !PlaceOf(o, s.checker, w + ".checker", check))
    return nullptr;
  GameObject* go = Placed(s.name, group, at);
  TriggerBox(go, s.size);
  auto* control = go->AddComponent<signalcontrol>();
  control->CanOverrideSignal = s.canOverrideSignal;
  GameObject* post = GameObject::Create("Post", go->transform());
  // This is measured from the signal's own place and turns with it: with a place offset of 1 and a
  // post offset of 3.5, at zero yaw, the mast stands 4.5 m to the right of the track.
  post->transform()->SetLocalPosition({s.postOffset, 0, 0});
  auto* mast = post->AddComponent<MeshRenderer>();
  mast->meshName = "SignalPost";
  mast->mesh = models::SignalPost();
  mast->sharedMaterials = {models::ModelMaterial("Post"), models::ModelMaterial("Signal Head")};
  control->Red = Lamp(post->transform(), "Red", 5.0f, Color::red());
  control->Green = Lamp(post->transform(), "Green", 4.4f, Color::green());
  control->Yellow = Lamp(post->transform(), "Yellow", 5.6f, Color{1.0f, 0.8f, 0.0f, 1.0f});
  // Only the red lamp is left lit, which is the state a signal starts in.
  control->Green->SetActive(false);
  control->Yellow->SetActive(false);

  GameObject* cgo = Placed(s.name + " Clear", group, clear);
  TriggerBox(cgo, s.clearedBySize);
  // The three volumes are linked in a chain: the checker refers to the clearing volume, and the
  // clearing volume refers to the signal control. That is why the clearing volume is created
  // before the checker.
  auto* enable = cgo->AddComponent<EnableSignal>();
  enable->signalcontrol = control;

  GameObject* kgo = Placed(s.name + " Check", group, check);
  TriggerBox(kgo, s.checkerSize);
  kgo->AddComponent<SignalChecker>()->enableSignal = enable;
  return enable;
}

// The point's component (release, stop check or trigger), or null when it could not be placed.
Component* BuildTrafficPoint(const RouteSceneObjects& o, size_t index, Transform* group,
                             const std::vector<GameObject*>& trains) {
  const TrafficPointData& p = o.layout->trafficPoints[index];
  Placement at;
  if (!PlaceOf(o, p.place, Str("trafficPoints[", index, "]"), at)) return nullptr;
  GameObject* go = Placed(p.name, group, at);
  TriggerBox(go, p.size);
  // `trains` has to be the list built from the same layout, in the same order. The result is null
  // both for -1 and for a train that could not be placed.
  GameObject* train = p.train >= 0 ? trains[static_cast<size_t>(p.train)] : nullptr;
  if (p.kind == "release") {
    auto* release = go->AddComponent<RailwayAiTrafficController>();
    release->ActivateAiTrain = train;
    return release;
  }
  // What follows handles every remaining kind as a trigger. BuildWorld casts the returned
  // component according to `kind`, so a change to this mapping must be made there too.
  if (p.kind == "stopCheck") return go->AddComponent<RailwaySignal>();
  {
    auto* t = go->AddComponent<AITrafficManager>();
    t->target = train;
    t->destroyTarget = p.destroyTarget;
    t->enableTarget = p.enableTarget;
    t->showMessage = p.showMessage;
    t->targetTag = p.targetTag;
    // The listener keeps a checked reference to the component and its own copy of the text, so it
    // needs neither the layout nor this function's locals when it fires. An empty text selects the
    // component's default message.
    Ref<AITrafficManager> self = t;
    std::string message = p.message;
    t->ShowMessage.AddPersistentListener([self, message] {
      if (!self) return;
      if (message.empty())
        self->ShowMess();
      else
        self->ShowMessages(message);
    });
    return t;
  }
}

// A rolling thunder of four seconds: noise, low-passed, under a fading envelope (seeded, so
// every run sounds the same).
std::shared_ptr<AudioClip> ThunderClip(const char* name, unsigned seed, float rumble) {
  constexpr int kRate = 11025;
  const int samples = kRate * 4;
  auto clip = AudioClip::Create(name, samples, 1, kRate);
  std::vector<float> data(static_cast<size_t>(samples));
  unsigned state = seed;
  float low = 0;
  for (int i = 0; i < samples; ++i) {
    // The unsigned arithmetic wraps by design, giving a repeatable sequence for each seed. The top
    // 24 bits are then scaled to the range -1 up to just under 1: 0 gives -1 and 8388608 gives 0.
    state = state * 1664525u + 1013904223u;
    float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    // A one-pole low-pass: each sample closes the fraction `rumble` of the gap to the noise. At
    // 0.08 more of the high frequencies survive than at 0.03, which sounds duller and so more
    // distant.
    low += (noise - low) * rumble;
    float t = static_cast<float>(i) / kRate;
    // Rises to full within 0.125 s, then decays; by the end of the four seconds exp(-4.4) leaves
    // about 1 percent, so the clip ends without an audible cut. Filtering weakens the noise, hence
    // the gain of 3 and the clamp after it.
    float envelope = std::min(1.0f, t * 8.0f) * std::exp(-t * 1.1f);
    data[static_cast<size_t>(i)] = std::clamp(low * envelope * 3.0f, -1.0f, 1.0f);
  }
  clip->SetData(data);
  return clip;
}

using ui::kTop, ui::kTopRight;

const Color kPanelButtonColour{0.15f, 0.3f, 0.45f, 1};

// The panel over the driving controls: the hour slider, the light-rays toggle and a button
// back to the controls. Hidden until the weather button opens it.
TODWeatherManager* BuildWeatherPanelControls(GameObject* canvas, GameObject* controls,
                                            const std::vector<Ref<sky::LightRays>>& rays) {
  Image* backdrop = ui::MakeImage("WeatherPanel", canvas, {.size = {900, 420}}, {.color = {0.05f, 0.07f, 0.1f, 0.85f}});
  GameObject* panel = backdrop->gameObject();
  // The manager is added before the widgets because their callbacks are bound to it. `controls`
  // may be null; the Back button then just hides the panel.
  auto* manager = panel->AddComponent<TODWeatherManager>();
  manager->controls = controls;
  manager->rays = rays;
  ui::MakeLabel("Title", panel, {.anchor = kTop, .pos = {0, -50}, .size = {800, 70}},
                {.text = "Time of day", .fontSize = 40});
  manager->timer = ui::MakeSlider("Hour", panel, {.pos = {0, 40}, .size = {760, 50}},
                                  {.min = 0, .max = 24, .fill = {0.9f, 0.7f, 0.3f, 1}, .handle = false,
                                   .onValueChanged = ui::Call(manager, &TODWeatherManager::changeTime)});
  manager->volumetricLighting =
      ui::MakeToggle("LightRays", panel, {.pos = {-200, -80}, .size = {320, 70}},
                     {.caption = "Light rays", .color = {0.2f, 0.2f, 0.25f, 1},
                      .onValueChanged = ui::Call(manager, &TODWeatherManager::VolumetricLighting)});
  ui::MakeButton("Close", panel, {.pos = {200, -80}, .size = {260, 70}},
                 {.caption = "Back", .color = kPanelButtonColour, .fontSize = 30,
                  .onClick = [panelRef = Ref<GameObject>(panel), controlsRef = Ref<GameObject>(controls)] {
                    if (panelRef) panelRef->SetActive(false);
                    if (controlsRef) controlsRef->SetActive(true);
                  }});
  panel->SetActive(false);
  return manager;
}

// The weather button on the driving controls (shown by presets that allow it) and the panel
// it opens.
void BuildWeatherPanel(GameObject* canvas, LoadWeatherPreset* weather, const std::vector<Ref<sky::LightRays>>& rays) {
  // Without a canvas there is no panel, and weather->weatherButton keeps its initial value.
  if (!canvas) return;
  Transform* controlsT = canvas->transform()->Find("Controls");
  GameObject* controls = controlsT ? controlsT->gameObject() : nullptr;
  TODWeatherManager* manager = BuildWeatherPanelControls(canvas, controls, rays);
  // As a child of the controls the button disappears whenever they are hidden; if the canvas has
  // no "Controls" it goes straight on the canvas.
  Button* open = ui::MakeButton("WeatherButton", controls ? controls : canvas,
                                {.anchor = kTopRight, .pos = {-110, -300}, .size = {180, 80}},
                                {.caption = "Weather", .color = kPanelButtonColour, .fontSize = 30,
                                 .onClick = ui::Call(manager, &TODWeatherManager::onWeatherPannelEnable)});
  open->gameObject()->SetActive(false);
  weather->weatherButton = open->gameObject();
}

// The time-of-day sky on the scene's sun, its clock held still, and the sun's light rays (off)
// for the weather panel's toggle.
sky::SkyClock* BuildSky(const RouteSceneObjects& o, std::vector<Ref<sky::LightRays>>& rays) {
  GameObject* skyGo = GameObject::Create("Sky");
  auto* sky = skyGo->AddComponent<sky::Sky>();
  if (o.sun) sky->sun = o.sun->GetComponent<Light>();
  auto* clock = skyGo->AddComponent<sky::SkyClock>();
  clock->ProgressTime = false;  // the built-in look holds unless a preset runs the clock
  if (o.sun) {
    auto* r = o.sun->AddComponent<sky::LightRays>();
    // Only the component is disabled, because it shares its object with the sun's light and
    // deactivating the object would put out the sun. With no sun, `rays` stays empty.
    r->SetEnabled(false);
    rays.emplace_back(r);
  }
  return clock;
}

// Rain around the view and rolling thunder, both off until a preset asks for them.
void BuildRainAndThunder(const RouteSceneObjects& o, LoadWeatherPreset* weather) {
  Transform* weatherT = weather->transform();
  GameObject* rainGo = GameObject::Create("Rain", weatherT);
  auto* rainFx = rainGo->AddComponent<rain::Rain>();
  if (o.mainCamera) rainFx->camera = o.mainCamera->GetComponent<Camera>();
  // The whole object is switched off, and `weather` receives both it and the script, so a preset
  // can turn the rain on and adjust it.
  rainGo->SetActive(false);
  weather->rain = rainGo;
  weather->rainScript = rainFx;

  GameObject* thunderGo = GameObject::Create("Thunder", weatherT);
  auto* thunderSource = thunderGo->AddComponent<AudioSource>();
  thunderSource->playOnAwake = false;
  auto* thunder = thunderGo->AddComponent<ThunderSFX>();
  thunder->thunderSounds = {ThunderClip("Thunder near", 7u, 0.08f), ThunderClip("Thunder far", 19u, 0.03f)};
  thunder->source = thunderSource;
  thunder->initialTime = 8.0f;
  thunder->repeatTime = 20.0f;
  thunderGo->SetActive(false);
  weather->thunderSounds = thunderGo;
}

// Every platform has lamp posts with one lamp material for the scene; the station lights are
// point lights switched on for the presets that ask for them.
void BuildStationLights(const RouteSceneObjects& o, LoadWeatherPreset* weather) {
  const Color lampColour{1.0f, 0.85f, 0.55f, 1.0f};
  auto lampMaterial = Material::Create("Station Lamp");
  weather->Lights = {{lampMaterial, lampColour}};
  GameObject* stationLights = GameObject::Create("StationLights");
  for (const auto& st : o.stations) {
    Transform* platform = st.platform->transform();
    // The station's length is looked up by name. The loop runs to the end, so among equal names
    // the last one counts; with no match 300 m is used, the same as StationData's default.
    const StationData* data = nullptr;
    for (const auto& s : o.layout->stations)
      if (s.name == st.station->name) data = &s;
    float length = data ? data->length : 300.0f;
    for (int i = 0; i < 3; ++i) {
      // Three lamps at minus a third, zero and plus a third of the length from the platform's
      // middle: for 300 m they stand at -100, 0 and 100.
      float z = -length / 3 + static_cast<float>(i) * length / 3;
      GameObject* post = GameObject::Create(Str("Lamp ", i), platform);
      post->transform()->SetLocalPosition({0, 6.0f, z});
      auto* r = post->AddComponent<MeshRenderer>();
      r->meshName = "LampPost";
      r->sharedMaterials = {lampMaterial};
      // The posts belong to their platform, but the lights are collected under one separate root
      // so that a single switch controls them all without hiding the posts. That is why the post's
      // world position is copied.
      GameObject* light = GameObject::Create(Str(st.station->name, " Light ", i), stationLights->transform());
      light->transform()->SetPosition(post->transform()->position());
      auto* l = light->AddComponent<Light>();
      l->type = LightType::Point;
      l->color = lampColour;
      l->range = 40.0f;
    }
  }
  stationLights->SetActive(false);
  weather->stationLight = stationLights;
}

// The coaches' lit windows: their interiors glow at night and in the rain. The interior
// materials are this scene's, like every vehicle material.
CoachLightsModel CoachWindows() {
  CoachLightsModel windows;
  namespace TC = kestovarstudio::Trains::Coach;
  // One entry per coach type, each pairing that type's interior material with its glow colour; a
  // type left out of this list would be left out of the window lighting.
  for (TC::CoachType t : {TC::CoachType::ICF, TC::CoachType::LHB, TC::CoachType::DOUBLE_DECKER, TC::CoachType::LHB_SLP})
    windows.coachLight.push_back({TrainMaterial(std::string(ToString(t)) + "/Interior"), Color{1.0f, 0.93f, 0.75f, 1.0f}});
  return windows;
}

// The weather of the drive: the sky on the scene's sun, rain around the view, thunder, the
// stations' lamps and lights, post-processing, the coaches' lit windows and the weather panel.
// The AI train the weather may keep off the line is handed to it by BuildWorld.
LoadWeatherPreset* BuildWeather(RouteSceneObjects& o) {
  // BuildSky fills this list and the weather panel takes it at the end, so the sky has to be built
  // first.
  std::vector<Ref<sky::LightRays>> rays;
  sky::SkyClock* clock = BuildSky(o, rays);
  auto* weather = GameObject::Create("Weather")->AddComponent<LoadWeatherPreset>();
  weather->skyClock = clock;
  BuildRainAndThunder(o, weather);
  BuildStationLights(o, weather);

  auto* post = GameObject::Create("PostProcessing")->AddComponent<PostProcessVolume>();
  post->profile = std::make_shared<PostProcessProfile>();
  post->profile->bloom = std::make_shared<Bloom>();
  weather->postProcessVolume = post;

  weather->_coachLightsModels = {CoachWindows()};
  BuildWeatherPanel(o.canvas, weather, rays);
  return weather;
}

// The experience display of the drive: a cleared signal and the horn challenge pay into it.
// One per scene; a route that already has one keeps it.
void BuildXpDisplay(GameObject* canvas) {
  if (FindObjectOfType<XpManager>(true)) return;
  if (!canvas) {
    GameObject::Create("XP")->AddComponent<XpManager>();
    return;
  }
  GameObject* go = ui::MakeRect("XP", canvas, {.anchor = kTopRight, .pos = {-130, -160}, .size = {220, 56}});
  // Added before the labels because the number's label takes its colour from the component. Both
  // labels are named "Text", so the one to update is assigned by pointer and not searched for by
  // name.
  auto* xp = go->AddComponent<XpManager>();
  ui::MakeLabel("Text", go, {.pos = {-50, 0}, .size = {60, 56}}, {.text = "XP", .fontSize = 26});
  xp->xpText = ui::MakeLabel("Text", go, {.pos = {20, 0}, .size = {140, 56}},
                             {.text = "0", .fontSize = 30, .color = xp->primaryColor});
}

void BuildWorld(RouteSceneObjects& o) {
  const RouteLayout& L = *o.layout;
  std::vector<GameObject*> trains;
  if (!L.traffic.empty()) {
    Transform* group = GameObject::Create("Traffic")->transform();
    TrafficKit kit = MakeTrafficKit();
    auto records = std::make_shared<AITrafficTrainModle>();
    // Null results are pushed as well, because traffic points look trains up by layout index. The
    // manager is created after this loop, when the shared records are complete.
    for (size_t i = 0; i < L.traffic.size(); ++i) trains.push_back(BuildTrafficTrain(o, i, group, kit, *records));
    GameObject* manager = GameObject::Create("AiTraffic");
    manager->AddComponent<AiTrafficTrainManager>()->trains = records;
    manager->AddComponent<initializeTraffic>();
  }
  std::vector<EnableSignal*> clearings;
  if (!L.signals.empty()) {
    Transform* group = GameObject::Create("Signals")->transform();
    for (size_t i = 0; i < L.signals.size(); ++i) clearings.push_back(BuildSignal(o, i, group));
  }
  std::vector<Component*> points;
  if (!L.trafficPoints.empty()) {
    Transform* group = GameObject::Create("TrafficPoints")->transform();
    for (size_t i = 0; i < L.trafficPoints.size(); ++i) points.push_back(BuildTrafficPoint(o, i, group, trains));
  }
  LoadWeatherPreset* weather = BuildWeather(o);
  // The weather may keep the first AI train off the line; it then stands in for that train's
  // run: the signals cleared on its track, the points that would switch it on.
  if (!trains.empty() && trains.front()) {
    weather->trafficTrain = trains.front();
    // Signals are matched by the track of their clearing volume: if the first train runs on track
    // 2, a signal cleared on track 2 is handed over and one cleared on track 3 is not.
    for (size_t i = 0; i < L.signals.size(); ++i)
      if (clearings[i] && L.signals[i].clearedBy.track == L.traffic.front().place.track)
        weather->trafficSignals.emplace_back(clearings[i]);
    for (size_t i = 0; i < L.trafficPoints.size(); ++i) {
      const TrafficPointData& p = L.trafficPoints[i];
      // Skips points that could not be placed and those that concern a train other than the first.
      // A trigger that merely removes the train is not handed over either, as it would never have
      // switched it on.
      if (!points[i] || p.train != 0) continue;
      if (p.kind == "release")
        weather->trafficReleases.emplace_back(static_cast<RailwayAiTrafficController*>(points[i]));
      else if (p.kind == "trigger" && p.enableTarget)
        weather->trafficTriggers.emplace_back(static_cast<AITrafficManager*>(points[i]));
    }
  }
  BuildXpDisplay(o.canvas);
}

}  // namespace

// Nothing is built at this moment; BuildWorld runs when a route scene carries out its build steps.
void RegisterRouteWorldSteps() { AddRouteBuildStep("world", BuildWorld); }

}  // namespace game::routes
