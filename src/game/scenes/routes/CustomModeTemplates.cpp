/*
 * Builds the vehicles of the custom-mode drive on top of the built-in ones and lists them for the
 * scene. Each builder first runs the built-in template's builder, then adds controllers, lamps,
 * sounds or camera mounts to the result; a second locomotive goes through the whole locomotive
 * builder before it is turned into a wagon. The list functions load by the names used in
 * registration, so registration must run before them, and the built-in templates must exist when a
 * builder runs.
 */
#include "game/scenes/routes/CustomModeTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/driving/audio/LocomotiveAudioController.h"
#include "game/driving/audio/TrainSounds.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/controls/DrivingScreen.h"
#include "game/driving/custommode/LocomotiveController.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
namespace TC = kestovarstudio::Trains::Coach;
namespace CM = kestovarstudio::custommode::Controllers;

namespace game::routes {

namespace {

// None doubles as the number of locomotive types, so it must stay last in its enum. The two limits
// below are inclusive instead, and their loops start at 1 to pass over NONE.
constexpr int kLocomotiveTypes = static_cast<int>(LocomotiveType::None);
constexpr int kLastCoachType = static_cast<int>(TC::CoachType::LHB_SLP);
constexpr int kLastEOGType = static_cast<int>(TC::EOGType::CABOOSE);

// Returns null when no template has that name, and the builders below pass the null on instead of
// adding to it.
GameObject* BuildBase(const std::string& templateName) {
  Prefab base = Resources::Load(templateName);
  return base ? base.builder()() : nullptr;
}

Transform* Child(GameObject* root, const char* name) { return root->transform()->Find(name); }

// A body without the named child gets no menu entry. Entries are appended, so the order of the
// calls is the order in the list.
void AddMount(LocomotiveController* c, GameObject* root, const char* name, CameraType type) {
  if (Transform* t = Child(root, name)) c->locomotiveCameraTransforms.push_back({t->gameObject(), type});
}

// The headlight beam the headlight button switches; on when the drive starts.
void AddHeadLights(LocomotiveController* c, GameObject* root) {
  auto* loco = root->GetComponent<railroad::Locomotive>();
  GameObject* lights = GameObject::Create("HeadLights", root->transform());
  // Half the length puts the beam at the front end, measured from the middle of the vehicle: a 20
  // m locomotive gives z = 10, as does a body without a Locomotive component.
  lights->transform()->SetLocalPosition({0, 2.6f, (loco ? loco->length : 20.0f) / 2});
  auto* r = lights->AddComponent<MeshRenderer>();
  r->meshName = "HeadLights";
  r->sharedMaterials = {TrainMaterial("Lamps/HeadLight")};
  c->headLights.emplace_back(lights);
}

void AddHorn(GameObject* root) {
  auto* loco = root->GetComponent<railroad::Locomotive>();
  if (!loco) return;
  GameObject* go = GameObject::Create("CustomHorn", root->transform());
  auto* horn = go->AddComponent<AudioSource>();
  horn->playOnAwake = false;
  horn->clip = driving::TrainSounds::Get("HornA_loop");
  // The listener belongs to the locomotive's event and not to the sound object, so it keeps a Ref
  // and tests both source and clip each time the horn sounds.
  Ref<AudioSource> source = horn;
  loco->onHorn.AddPersistentListener([source] {
    if (source && source->clip) source->PlayOneShot(source->clip);
  });
}

void AddEngineSound(GameObject* root) {
  GameObject* go = GameObject::Create("CustomEngineSound", root->transform());
  auto* source = go->AddComponent<AudioSource>();
  source->loop = true;
  source->playOnAwake = false;
  auto* sound = go->AddComponent<LocomotiveAudioController>();
  sound->engineSource = source;
  sound->locomotive = root->GetComponent<railroad::Locomotive>();
  sound->idle = sound->slow = sound->medium = sound->high = driving::TrainSounds::Get("EngineLoop");
}

GameObject* BuildCustomLocomotive(LocomotiveType type) {
  GameObject* root = BuildBase(LocomotiveTemplateName(type));
  if (!root) return nullptr;
  auto* c = root->AddComponent<LocomotiveController>();
  if (Transform* rear = Child(root, "RearPantograph")) c->pantographAnimator = rear->GetComponent<Animator>();
  if (Transform* front = Child(root, "FrontPantograph")) c->frontPantograph = front->GetComponent<Animator>();
  // Both animators are required: with only one pantograph found, or neither, the locomotive counts
  // as having no pantograph animation.
  c->hasPantographAnim = c->pantographAnimator && c->frontPantograph;
  AddHeadLights(c, root);
  AddMount(c, root, "Cabin", CameraType::CABIN);
  AddMount(c, root, "LocoPilotView", CameraType::DRIVE);
  AddMount(c, root, "SideView", CameraType::SIDEVIEW);
  AddMount(c, root, "FrontView", CameraType::FRONT);
  c->dynamicCameraController = root->GetComponent<DynamicCamera::DynamicCameraController>();
  c->_markerLight = TrainMaterial(driving::kMarkerLampMaterial);
  c->_rearTail = TrainMaterial(driving::kRearTailLampMaterial);
  c->_flasherLight = TrainMaterial(driving::kFlasherLampMaterial);
  // No front tail or rear marker lamps on these bodies; the switches that would use them are
  // never called.
  AddEngineSound(root);
  AddHorn(root);
  return root;
}

// The second locomotive of a double-headed train rides as a wagon: its own traction and its
// "Loco" tag (which the route's volumes answer to) stay with the leading locomotive.
GameObject* BuildSecondLocomotive(LocomotiveType type) {
  GameObject* root = BuildCustomLocomotive(type);
  if (!root) return nullptr;
  root->tag = "Untagged";
  auto* loco = root->GetComponent<railroad::Locomotive>();
  auto* wagon = root->AddComponent<railroad::Wagon>();
  // The length is copied because the wagon takes over the vehicle's place in the train. Only the
  // Locomotive component is switched off; the object, its LocomotiveController, lamp and sounds
  // stay.
  if (loco) {
    wagon->length = loco->length;
    loco->SetEnabled(false);
  }
  return root;
}

// The door views look out of the coach's doors; the rear view trails the last vehicle.
GameObject* BuildCustomVehicle(const std::string& baseTemplate) {
  GameObject* root = BuildBase(baseTemplate);
  if (!root) return nullptr;
  struct Mount {
    const char* from;
    const char* name;
  };
  for (const Mount m : {Mount{"DoorLeft", "doorview"}, Mount{"DoorRight", "doorviewR"}, Mount{"RearView", "reverse"}}) {
    Transform* at = Child(root, m.from);
    // The mount is made even if the body has no such child, so its name is still there to be
    // found; it then keeps the pose it was created with. Copying local values needs both to share
    // a parent.
    GameObject* mount = GameObject::Create(m.name, root->transform());
    if (!at) continue;
    mount->transform()->SetLocalPosition(at->localPosition());
    mount->transform()->SetLocalRotation(at->localRotation());
  }
  return root;
}

}  // namespace

// The prefix keeps the built-in names free: a builder still loads its base under the plain name,
// so reusing that name here would replace the body it starts from.
std::string CustomModeLocomotiveTemplateName(LocomotiveType type) { return "CustomMode_" + LocomotiveTemplateName(type); }
std::string CustomModeSecondLocomotiveTemplateName(LocomotiveType type) {
  return "CustomMode_SecondLocomotive_" + std::string(ToString(type));
}
std::string CustomModeCoachTemplateName(TC::CoachType type) { return "CustomMode_" + CoachTemplateName(type); }
std::string CustomModeEOGTemplateName(TC::EOGType type) { return "CustomMode_" + EOGTemplateName(type); }

void RegisterCustomModeTemplates() {
  for (int i = 0; i < kLocomotiveTypes; ++i) {
    auto type = static_cast<LocomotiveType>(i);
    Resources::Register(CustomModeLocomotiveTemplateName(type), [type] { return BuildCustomLocomotive(type); });
    Resources::Register(CustomModeSecondLocomotiveTemplateName(type), [type] { return BuildSecondLocomotive(type); });
  }
  for (int i = 1; i <= kLastCoachType; ++i) {
    auto type = static_cast<TC::CoachType>(i);
    Resources::Register(CustomModeCoachTemplateName(type), [type] { return BuildCustomVehicle(CoachTemplateName(type)); });
  }
  for (int i = 1; i <= kLastEOGType; ++i) {
    auto type = static_cast<TC::EOGType>(i);
    Resources::Register(CustomModeEOGTemplateName(type), [type] { return BuildCustomVehicle(EOGTemplateName(type)); });
  }
}

std::vector<CM::Locomotives> CustomModeLocomotiveList() {
  std::vector<CM::Locomotives> out;
  for (int i = 0; i < kLocomotiveTypes; ++i) {
    auto type = static_cast<LocomotiveType>(i);
    // Every type gets an entry, whatever Load returns, and an extension of its own; skipping one
    // would shift all later indices away from their types.
    auto second = std::make_shared<CM::LocomotiveExtension>();
    second->locomotive = Resources::Load(CustomModeSecondLocomotiveTemplateName(type));
    out.push_back({Resources::Load(CustomModeLocomotiveTemplateName(type)), second, 100});
  }
  return out;
}

std::vector<CM::Coaches> CustomModeCoachList() {
  std::vector<CM::Coaches> out;
  // Starting at 1 puts coach type 1 at index 0, so index i holds type i + 1, and the list has
  // kLastCoachType entries.
  for (int i = 1; i <= kLastCoachType; ++i)
    out.push_back({Resources::Load(CustomModeCoachTemplateName(static_cast<TC::CoachType>(i)))});
  return out;
}

std::vector<CM::GeneratorCar> CustomModeGeneratorCarList() {
  std::vector<CM::GeneratorCar> out;
  for (int i = 1; i <= kLastEOGType; ++i)
    out.push_back({Resources::Load(CustomModeEOGTemplateName(static_cast<TC::EOGType>(i)))});
  return out;
}

}  // namespace game::routes
