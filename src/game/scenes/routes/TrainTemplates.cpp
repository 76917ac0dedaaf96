/*
 * Builds the game's rolling stock in code and offers it as resource templates and as model
 * records. Three tables give each vehicle's type, length and colours; RegisterTrainTemplates binds
 * a builder to a name for each row, and the Make functions load those names into models, so
 * registration has to come first. Vehicles and models get their materials by name from one cache
 * per engine. A texture put on a model's material therefore also shows on the vehicles that wear
 * it, until ResetTrainMaterials empties the cache.
 */
#include "game/scenes/routes/TrainTemplates.h"

#include <map>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/io/Texture2D.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/driving/controls/DrivingScreen.h"
#include "engine/render/Renderer.h"
#include "game/driving/audio/CoachAudioController.h"
#include "game/driving/audio/LocomotiveEngineAudio.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/audio/TrainSounds.h"
#include "game/driving/train/CoachController.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/scenes/routes/Models.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/SpeedMonitor.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
namespace TC = kestovarstudio::Trains::Coach;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

namespace game::routes {

namespace {

// The shared materials of the current route scene, per engine.
struct TrainMaterialSet {
  // Keyed by names such as "<model>/Body". The vehicle and its model find the same material
  // through the same key.
  std::map<std::string, std::shared_ptr<Material>> materials;
  // Kept when the materials are reset, so a recreated material gets its colour back.
  std::map<std::string, Color32> defaults;  // default colour per material name
};

TrainMaterialSet& Set() { return Engine::Current().Service<TrainMaterialSet>(); }

struct LocoShape {
  LocomotiveType type;
  float length;    // buffer to buffer, metres
  bool electric;   // electric classes carry two pantographs
  Color32 livery;
};
// A type needs a row here to get a template and a model. The length also places the cab, views,
// lamps and pantographs, which are measured from the vehicle's ends.
const LocoShape kLocos[] = {
    {LocomotiveType::Wap7, 20.7f, true, {38, 76, 160, 255}},  {LocomotiveType::Wap5, 18.2f, true, {170, 40, 40, 255}},
    {LocomotiveType::Wdg, 21.2f, false, {60, 90, 150, 255}},  {LocomotiveType::Wdm, 17.1f, false, {190, 60, 30, 255}},
    {LocomotiveType::Wam4, 18.8f, true, {40, 110, 170, 255}}, {LocomotiveType::Wap4, 18.8f, true, {120, 30, 30, 255}},
};

struct CoachShape {
  TC::CoachType type;
  float length;
  // Also names the second material: "Interior" for passenger coaches, "Underframe" for goods
  // wagons.
  bool passenger;  // passenger coaches have an interior and doors to look out of
  Color32 livery;
};
const CoachShape kCoaches[] = {
    {TC::CoachType::ICF, 22.3f, true, {40, 70, 140, 255}},         {TC::CoachType::LHB, 23.5f, true, {170, 30, 30, 255}},
    {TC::CoachType::Coal, 10.7f, false, {90, 60, 40, 255}},        {TC::CoachType::DOUBLE_DECKER, 23.5f, true, {200, 160, 40, 255}},
    {TC::CoachType::BCNABMB, 15.4f, false, {110, 70, 50, 255}},    {TC::CoachType::BOXCAR, 11.0f, false, {100, 60, 45, 255}},
    {TC::CoachType::OILTANKER, 12.5f, false, {30, 30, 30, 255}},   {TC::CoachType::LHB_SLP, 23.5f, true, {60, 60, 160, 255}},
};

struct EOGShape {
  TC::EOGType type;
  float length;
  Color32 livery;
};
// There is no passenger flag because these vehicles, the caboose included, are all built with an
// interior.
const EOGShape kEOGs[] = {
    {TC::EOGType::ICF_SLR, 22.3f, {40, 70, 140, 255}},       {TC::EOGType::LHB_EOG, 23.5f, {170, 30, 30, 255}},
    {TC::EOGType::ICF_BIHAR_SAMP, 22.3f, {200, 90, 30, 255}}, {TC::EOGType::ICF_UTKRISHT, 22.3f, {120, 40, 90, 255}},
    {TC::EOGType::CABOOSE, 9.0f, {110, 70, 50, 255}},
};

// Returns a pointer into the constant table, which stays valid for the whole run, or null for a
// type without a row.
const LocoShape* FindLoco(LocomotiveType t) {
  for (const auto& s : kLocos)
    if (s.type == t) return &s;
  return nullptr;
}
const CoachShape* FindCoach(TC::CoachType t) {
  for (const auto& s : kCoaches)
    if (s.type == t) return &s;
  return nullptr;
}
const EOGShape* FindEOG(TC::EOGType t) {
  for (const auto& s : kEOGs)
    if (s.type == t) return &s;
  return nullptr;
}

// The colour must be recorded before TrainMaterial creates the material, since it is read at that
// moment. The first colour given for a name stays, and a material already in the cache is not
// recoloured.
std::shared_ptr<Material> MaterialWithDefault(const std::string& name, Color32 colour) {
  auto& set = Set();
  set.defaults.try_emplace(name, colour);
  return TrainMaterial(name);
}

// A livery's textures are named after the model: "<Model>_Body" (albedo), "_Body_Normal",
// "_Body_Height", "_Body_Roughness", and "<Model>_<Part>" for the second material.
DLCTextureModel TextureModel(const std::string& model, const std::shared_ptr<Material>& body,
                             const std::string& secondPart, const std::shared_ptr<Material>& second) {
  DLCTextureModel m;
  // The materials passed in must be the ones the vehicle wears, or a livery would change something
  // that is not on screen. The body takes four maps, the second part just its albedo.
  m.dLCTextureModelBuilders.push_back({model + " body", body,
                                       {{model + "_Body", DLCTextureType::ALBEDO},
                                        {model + "_Body_Normal", DLCTextureType::NORMAL},
                                        {model + "_Body_Height", DLCTextureType::HEIGHT},
                                        {model + "_Body_Roughness", DLCTextureType::ROUGHNESS}}});
  m.dLCTextureModelBuilders.push_back({model + " " + secondPart, second, {{model + "_" + secondPart, DLCTextureType::ALBEDO}}});
  return m;
}

// Adds an empty child as a mounting point. The position is in the parent's space, with z running
// towards the front, and yaw is in degrees.
Transform* Mount(Transform* parent, const char* name, Vector3 local, float yaw = 0) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  go->transform()->SetLocalEulerAngles({0, yaw, 0});
  return go->transform();
}

// The source starts silent and without a clip; the caller or the component that owns it supplies
// one.
AudioSource* Source(Transform* parent, const char* name, bool loop) {
  GameObject* go = GameObject::Create(name, parent);
  auto* s = go->AddComponent<AudioSource>();
  s->loop = loop;
  s->playOnAwake = false;
  return s;
}

// Lowered -> Raising (2.14 s) -> Raised -> Lowering (2.14 s) -> Lowered, driven by "pantoUp".
std::shared_ptr<AnimatorController> PantographController() {
  // The weak pointer lets Animators share one controller while any of them holds it. Once the last
  // is gone, the next call builds a new one.
  static std::weak_ptr<AnimatorController> shared;
  if (auto c = shared.lock()) return c;
  auto c = std::make_shared<AnimatorController>();
  c->name = "Pantograph";
  c->AddParameter("pantoUp", AnimatorControllerParameterType::Bool);
  c->AddState("Lowered", 1.0f, true);
  c->AddState("Raising", 2.14f);
  c->AddState("Raised", 1.0f, true);
  c->AddState("Lowering", 2.14f);
  using M = AnimatorCondition::Mode;
  // The two resting states react to "pantoUp", for true and for false. The 0 is a threshold, which
  // a bool condition does not use.
  c->AddTransition({"Lowered", "Raising", {{M::If, "pantoUp", 0}}});
  // No condition, just an exit time of 1.0, the full length of the state. If "pantoUp" drops while
  // raising, the arm finishes its 2.14 s and then goes through Raised into Lowering.
  c->AddTransition({"Raising", "Raised", {}, true, 1.0f});
  c->AddTransition({"Raised", "Lowering", {{M::IfNot, "pantoUp", 0}}});
  c->AddTransition({"Lowering", "Lowered", {}, true, 1.0f});
  models::SetPantographMotions(*c);
  shared = c;
  return c;
}

// Without a controller the part gets a bare Animator, as the door and the wiper do.
Animator* AnimatedPart(Transform* parent, const char* name, Vector3 local,
                       std::shared_ptr<AnimatorController> controller = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  auto* a = go->AddComponent<Animator>();
  a->runtimeAnimatorController = std::move(controller);
  return a;
}

// The material list is taken by value because the glass is appended to it. The slots are then
// body, second part, glass, in the order the mesh's parts use them.
void Body(GameObject* root, const std::string& mesh, std::vector<std::shared_ptr<Material>> materials, float length,
          std::shared_ptr<const Mesh> shape) {
  GameObject* body = GameObject::Create("Body", root->transform());
  auto* r = body->AddComponent<MeshRenderer>();
  r->meshName = mesh;
  r->mesh = std::move(shape);
  materials.push_back(models::ModelMaterial("Glass"));
  r->sharedMaterials = std::move(materials);
  auto* box = root->AddComponent<BoxCollider>();
  // The box goes on the root and stands on the rails: 4.3 high around a centre at 2.15 spans 0 to
  // 4.3. Lengthwise it is centred, so a 20.7 m vehicle reaches from -10.35 to 10.35.
  box->size = {3.2f, 4.3f, length};
  box->center = {0, 2.15f, 0};
}

// The origin is the middle of the locomotive at rail level, and the parts are placed from its
// front end. Fields for equipment a class does not have are left unset.
GameObject* BuildLocomotive(const LocoShape& desc) {
  std::string model = ToString(desc.type);
  GameObject* root = GameObject::Create(model);
  root->tag = "Loco";
  auto* loco = root->AddComponent<railroad::Locomotive>();
  loco->length = desc.length;
  Body(root, model, {MaterialWithDefault(model + "/Body", desc.livery), MaterialWithDefault(model + "/Roof", {90, 90, 95, 255})},
       desc.length, models::LocomotiveBody(desc.electric ? models::LocoKind::Electric : models::LocoKind::Diesel, desc.length));
  models::AddRunningGear(root, desc.length);

  auto* c = root->AddComponent<LocomotiveController>();
  Transform* t = root->transform();
  // Half the length: for 20.7 m the front is at 10.35, which puts the cabin at 8.15 and the front
  // view at 24.35.
  float front = desc.length / 2;
  c->_cabin = Mount(t, "Cabin", {0, 2.7f, front - 2.2f});
  c->_locopilotView = Mount(t, "LocoPilotView", {-0.7f, 2.9f, front - 1.6f});
  // Stands 3.5 m to the right and looks back along the train, turned slightly towards the body.
  // The front view below turns a full 180 degrees to face the locomotive from ahead.
  c->_sideView = Mount(t, "SideView", {3.5f, 2.8f, front - 3.0f}, -160);
  c->_frontView = Mount(t, "FrontView", {0, 3.2f, front + 14.0f}, 180);
  c->_honkZone = Mount(t, "HonkZone", {0, 2.0f, front + 4.0f});
  c->_listner = Mount(t, "Listner", {0, 2.5f, 0});
  // The trackside camera's shots follow the locomotive; the route hands it its fixed nodes.
  c->_dcController = root->AddComponent<DynamicCamera::DynamicCameraController>();
  // The lamp materials have no default colour recorded in this code, so they start grey. The lamps
  // must be added before ShapeLamps, which is handed just the root and works on what is there.
  driving::AddLocomotiveLamps(root, desc.length, TrainMaterial(driving::kFlasherLampMaterial), TrainMaterial(driving::kMarkerLampMaterial), TrainMaterial(driving::kRearTailLampMaterial));
  models::ShapeLamps(root);
  // Diesel classes have no pantographs: the controls then start the engine at once.
  if (desc.electric) {
    // The pantographs sit 4 m in from either end, at 6.35 and -6.35 for a 20.7 m locomotive, and
    // at 4.3, the top of the collision box. Both use the same controller object.
    c->_FrontPantograph = AnimatedPart(t, "FrontPantograph", {0, 4.3f, front - 4.0f}, PantographController());
    c->_RearPantograph = AnimatedPart(t, "RearPantograph", {0, 4.3f, -front + 4.0f}, PantographController());
    models::AddPantograph(c->_FrontPantograph->transform());
    models::AddPantograph(c->_RearPantograph->transform());
  }
  c->_Door = AnimatedPart(t, "Door", {1.6f, 1.8f, front - 2.5f});
  c->_Wiper = AnimatedPart(t, "Wiper", {0, 3.0f, front - 0.3f});
  c->_trainSpeedMonitor = root->AddComponent<railroad::SpeedMonitor>();
  GameObject* engineSound = GameObject::Create("EngineSound", t);
  // The start sound plays once and the engine sound loops, so they need separate sources.
  auto* engineAudio = engineSound->AddComponent<LocomotiveEngineAudio>();
  engineAudio->startEngineSource = Source(engineSound->transform(), "EngineStart", false);
  engineAudio->engineLoopSource = Source(engineSound->transform(), "EngineLoop", true);
  engineAudio->startEngineClip = driving::TrainSounds::Get("EngineStart");
  engineAudio->engineLoopClip = driving::TrainSounds::Get("EngineLoop");
  engineAudio->enablePitchBySpeed = true;
  c->_locomotiveEngineAudio = engineAudio;
  GameObject* horns = GameObject::Create("Horns", t);
  horns->transform()->SetLocalPosition({0, 4.0f, front - 1.0f});
  Transform* h = horns->transform();
  // Each of the two horns has a start, a loop and an end source, and of these just the loop
  // repeats. Unlike the engine sources, they are given no clips here.
  c->_hornStartA = Source(h, "HornStartA", false);
  c->_hornLoopA = Source(h, "HornLoopA", true);
  c->_hornEndA = Source(h, "HornEndA", false);
  c->_hornStartB = Source(h, "HornStartB", false);
  c->_hornLoopB = Source(h, "HornLoopB", true);
  c->_hornEndB = Source(h, "HornEndB", false);
  c->_pantographConnect = Source(t, "PantographConnect", false);
  return root;
}

// Body vibration: "EnableVibration" shakes the body (a loop whose speed the sound sets),
// "DisableVibration" settles it.
std::shared_ptr<AnimatorController> VibrationController() {
  // Shared in the same way as the pantograph controller: it lives as long as something holds it.
  static std::weak_ptr<AnimatorController> shared;
  if (auto c = shared.lock()) return c;
  auto c = std::make_shared<AnimatorController>();
  c->name = "CoachVibration";
  c->AddParameter("EnableVibration", AnimatorControllerParameterType::Trigger);
  c->AddParameter("DisableVibration", AnimatorControllerParameterType::Trigger);
  c->AddState("Still", 1.0f, true);
  c->AddState("Vibrating", 0.5f, true);
  using M = AnimatorCondition::Mode;
  // The states change on separate triggers, so starting and stopping the shaking take one call
  // each.
  c->AddTransition({"Still", "Vibrating", {{M::If, "EnableVibration", 0}}});
  c->AddTransition({"Vibrating", "Still", {{M::If, "DisableVibration", 0}}});
  shared = c;
  return c;
}

// The rolling sound, brake squeal and body vibration of a coach or end-of-train vehicle.
CoachAudioController* AddCoachSounds(GameObject* root) {
  GameObject* sounds = GameObject::Create("Sounds", root->transform());
  auto* audio = sounds->AddComponent<CoachAudioController>();
  audio->coachAudioSource = Source(sounds->transform(), "Rolling", false);
  audio->breakAudioSource = Source(sounds->transform(), "Brake", false);
  auto bands = audio->BandClips();
  // BandClips hands out pointers to the controller's own clip fields, so writing through them
  // fills the fields in band order.
  for (int i = 0; i < CoachAudioController::kBandCount; ++i) *bands[static_cast<std::size_t>(i)] = driving::TrainSounds::Rolling(i);
  audio->breakSfx = driving::TrainSounds::Get("BrakeSqueal");
  // The vibration Animator is a child of the vehicle's root, not of the sounds object.
  audio->coachVibration = AnimatedPart(root->transform(), "Vibration", {0, 0, 0}, VibrationController());
  return audio;
}

// Serves both coaches and end-of-train vehicles. The kind chooses the body shape, while the
// passenger flag separately decides the second material and whether there is an interior object.
GameObject* BuildVehicle(const std::string& model, float length, bool passenger, Color32 livery, models::VehicleKind kind) {
  GameObject* root = GameObject::Create(model);
  auto* wagon = root->AddComponent<railroad::Wagon>();
  wagon->length = length;
  // MakeCoachModel applies the same naming rule. If the two differed, the model would texture a
  // material the vehicle does not wear.
  std::string second = passenger ? "Interior" : "Underframe";
  Body(root, model,
       {MaterialWithDefault(model + "/Body", livery), MaterialWithDefault(model + "/" + second, {120, 110, 100, 255})},
       length, models::VehicleBody(kind, length));
  models::AddRunningGear(root, length);
  auto* c = root->AddComponent<CoachController>();
  Transform* t = root->transform();
  float front = length / 2;
  if (passenger) {
    GameObject* interior = GameObject::Create("Interior", t);
    auto* r = interior->AddComponent<MeshRenderer>();
    r->meshName = model + "_Interior";
    // The call to Body above has already recorded this material's default colour, so it is fetched
    // by name alone. Goods wagons skip this block and leave _interior unset.
    r->sharedMaterials = {TrainMaterial(model + "/Interior")};
    c->_interior = interior;
  }
  // Doors and rear view are mounted on goods wagons too. For a 22.3 m coach the front is 11.15, so
  // the doors are at 9.65 and the rear view is at -23.15, looking forward along the train.
  c->_doorLeft = Mount(t, "DoorLeft", {-1.7f, 2.3f, front - 1.5f}, -90);
  c->_doorRight = Mount(t, "DoorRight", {1.7f, 2.3f, front - 1.5f}, 90);
  c->_rearView = Mount(t, "RearView", {0, 3.6f, -front - 12.0f});
  c->_coachAudioController = AddCoachSounds(root);
  return root;
}

models::VehicleKind ShapeOf(TC::CoachType t) {
  switch (t) {
    case TC::CoachType::DOUBLE_DECKER: return models::VehicleKind::DoubleDecker;
    case TC::CoachType::Coal: return models::VehicleKind::OpenWagon;
    case TC::CoachType::BCNABMB:
    case TC::CoachType::BOXCAR: return models::VehicleKind::CoveredWagon;
    case TC::CoachType::OILTANKER: return models::VehicleKind::Tanker;
    // Types not named above take the passenger shape, so a new goods wagon needs its own case as
    // well as a table row.
    default: return models::VehicleKind::Passenger;
  }
}

}  // namespace

// Registration and loading both build their names with these functions. The prefixes keep the
// three families apart among the resources.
std::string LocomotiveTemplateName(LocomotiveType type) { return std::string("Locomotive_") + ToString(type); }
std::string CoachTemplateName(TC::CoachType type) { return std::string("Coach_") + ToString(type); }
std::string EOGTemplateName(TC::EOGType type) { return std::string("EOG_") + ToString(type); }

// Vehicles and models that already exist keep the materials they hold, while later requests create
// new ones. Models made before a reset therefore no longer share materials with vehicles built
// after it.
void ResetTrainMaterials() { Set().materials.clear(); }

// Returns the cached material or creates it, so repeated calls with one name give the same object
// until a reset.
std::shared_ptr<Material> TrainMaterial(const std::string& name) {
  auto& set = Set();
  auto it = set.materials.find(name);
  if (it != set.materials.end()) return it->second;
  auto m = Material::Create(name);
  // Grey stands in when no default was recorded. Checking count first keeps the lookup from adding
  // an empty entry.
  auto colour = set.defaults.count(name) ? set.defaults[name] : Color32{128, 128, 128, 255};
  // The colour is carried by a small main texture, so a livery's albedo set as the main texture
  // replaces it entirely.
  auto tex = std::make_shared<Texture2D>(4, 4, colour);
  tex->name = name + " default";
  m->SetMainTexture(tex);
  set.materials.emplace(name, m);
  return m;
}

void RegisterTrainTemplates() {
  // The builder keeps its own copy of the table row, so it does not depend on the loop variable
  // when it runs later.
  for (const auto& desc : kLocos) Resources::Register(LocomotiveTemplateName(desc.type), [desc] { return BuildLocomotive(desc); });
  for (const auto& desc : kCoaches)
    Resources::Register(CoachTemplateName(desc.type),
                        [desc] { return BuildVehicle(ToString(desc.type), desc.length, desc.passenger, desc.livery, ShapeOf(desc.type)); });
  for (const auto& desc : kEOGs)
    Resources::Register(EOGTemplateName(desc.type),
                        [desc] {
                          // The fixed true gives these vehicles an interior and the "Interior"
                          // material that MakeEOGModel expects.
                          GameObject* v = BuildVehicle(ToString(desc.type), desc.length, true, desc.livery,
                                                       desc.type == TC::EOGType::CABOOSE ? models::VehicleKind::Caboose
                                                                                         : models::VehicleKind::EndOfTrain);
                          // The audio controller sits on the "Sounds" child, hence the search in
                          // the children. BuildVehicle adds one to each vehicle, so the result is
                          // not tested.
                          v->GetComponentInChildren<CoachAudioController>()->IsEog = true;
                          driving::AddEndOfTrainLamp(v, TrainMaterial(std::string(ToString(desc.type)) + "/TailLamp"));
                          models::ShapeLamps(v);
                          return v;
                        });
}

// Returns null for a type without a table row. The template must already be registered when this
// runs, since the locomotive is loaded by name.
std::shared_ptr<LocomotiveModel> MakeLocomotiveModel(LocomotiveType type) {
  const LocoShape* desc = FindLoco(type);
  if (!desc) return nullptr;
  std::string model = ToString(type);
  auto m = std::make_shared<LocomotiveModel>();
  m->locomotiveName = model;
  m->locomotive = Resources::Load(LocomotiveTemplateName(type));
  m->locomotiveType = type;
  // The same names and colours as in BuildLocomotive, so it does not matter which of the two runs
  // first: whichever does creates the shared materials.
  m->dLCTextureModel = TextureModel(model, MaterialWithDefault(model + "/Body", desc->livery), "Roof",
                                    MaterialWithDefault(model + "/Roof", {90, 90, 95, 255}));
  return m;
}

std::shared_ptr<TC::CoachModel> MakeCoachModel(TC::CoachType type) {
  const CoachShape* desc = FindCoach(type);
  if (!desc) return nullptr;
  std::string model = ToString(type);
  // Must give the same name as in BuildVehicle, so that a goods wagon's livery reaches its
  // underframe.
  std::string second = desc->passenger ? "Interior" : "Underframe";
  auto m = std::make_shared<TC::CoachModel>();
  m->coachName = model;
  m->coach = Resources::Load(CoachTemplateName(type));
  m->coachType = type;
  m->coachDlcTextureModel = TextureModel(model, MaterialWithDefault(model + "/Body", desc->livery), second,
                                         MaterialWithDefault(model + "/" + second, {120, 110, 100, 255}));
  return m;
}

// Uses the same record type as the coaches but fills eogType and leaves coachType at its default.
std::shared_ptr<TC::CoachModel> MakeEOGModel(TC::EOGType type) {
  const EOGShape* desc = FindEOG(type);
  if (!desc) return nullptr;
  std::string model = ToString(type);
  auto m = std::make_shared<TC::CoachModel>();
  m->coachName = model;
  m->coach = Resources::Load(EOGTemplateName(type));
  m->eogType = type;
  m->coachDlcTextureModel = TextureModel(model, MaterialWithDefault(model + "/Body", desc->livery), "Interior",
                                         MaterialWithDefault(model + "/Interior", {120, 110, 100, 255}));
  return m;
}

// Follows the table order. The types come from the table itself, so each finds its row and no
// entry is null.
LocomotiveModelList AllLocomotiveModels() {
  LocomotiveModelList out;
  for (const auto& s : kLocos) out.push_back(MakeLocomotiveModel(s.type));
  return out;
}

// Coaches come first, then the end-of-train vehicles: with 8 and 5 rows the list has 13 entries,
// and the second group starts at index 8.
CoachModelList AllCoachModels() {
  CoachModelList out;
  for (const auto& s : kCoaches) out.push_back(MakeCoachModel(s.type));
  for (const auto& s : kEOGs) out.push_back(MakeEOGModel(s.type));
  return out;
}

}  // namespace game::routes
