#include "game/driving/custommode/customModeModules.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Slider.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/TrainControlsPanel.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace kestovarstudio::custommode::modules {

engine::Ref<engine::Slider> customModeModules::_throttle;
std::vector<engine::Ref<railroad::Wagon>> customModeModules::wagons;
engine::Ref<railroad::Locomotive> customModeModules::locomotive;
engine::Ref<railroad::Wagon> customModeModules::secondaryLocomotive;
engine::Event<> customModeModules::OnHornPress;
engine::Ref<engine::Transform> customModeModules::AITrafficHornController;
engine::Ref<engine::Transform> customModeModules::orbitCamAudioListner;
engine::SceneEvent<> customModeModules::onPantoGraphConnected;
engine::Event<> customModeModules::OnLocoStopped;
std::string customModeModules::pantographAnimationKey;
PantographState customModeModules::pantographState = PantographState::NotConnected;
tween::Tween customModeModules::emissionTween;

namespace {
engine::StaticReset staticReset("customModeModules", [] {
  customModeModules::_throttle.reset();
  customModeModules::wagons.clear();
  customModeModules::locomotive.reset();
  customModeModules::secondaryLocomotive.reset();
  customModeModules::OnHornPress.Clear();
  customModeModules::AITrafficHornController.reset();
  customModeModules::orbitCamAudioListner.reset();
  customModeModules::onPantoGraphConnected = {};
  customModeModules::OnLocoStopped.Clear();
  customModeModules::pantographAnimationKey.clear();
  customModeModules::pantographState = PantographState::NotConnected;
  customModeModules::emissionTween = tween::Tween();
});

// The first descendant named `name`, depth first (templates may nest their mount points).
Transform* FindDescendant(Transform* root, const std::string& name) {
  if (!root) return nullptr;
  if (Transform* direct = root->Find(name)) return direct;
  for (Transform* child : root->children())
    if (Transform* found = FindDescendant(child, name)) return found;
  return nullptr;
}

Ref<railroad::Wagon> SpawnWagon(const Prefab& prefab) {
  GameObject* obj = customModeModules::Spawn(prefab);
  if (!obj) return {};
  auto* wagon = obj->GetComponent<railroad::Wagon>();
  if (!wagon) Debug::LogWarning("customModeModules: template \"" + prefab.name() + "\" carries no Wagon");
  return Ref<railroad::Wagon>(wagon);
}

void AddWagon(const Prefab& prefab) {
  Ref<railroad::Wagon> w = SpawnWagon(prefab);
  if (w) customModeModules::wagons.push_back(w);
}

}  // namespace

GameObject* customModeModules::Spawn(const Prefab& prefab) {
  if (!prefab) return nullptr;
  GameObject* obj = Instantiate(prefab);
  if (obj) obj->transform()->SetPositionAndRotation(Vector3{0, 0, 0}, Quaternion::identity());
  return obj;
}

void customModeModules::spawnLocomotive(const std::vector<Controllers::Locomotives>& locomotives, int index) {
  secondaryLocomotive = nullptr;
  if (locomotives.empty()) {
    Debug::LogError("customModeModules: the scene lists no locomotives");
    locomotive = nullptr;
    LookUpReferences();
    return;
  }
  if (index < 0 || index >= static_cast<int>(locomotives.size())) {
    Debug::LogWarning("customModeModules: stored locomotive " + std::to_string(index) + " is not in the list of " +
                      std::to_string(locomotives.size()) + "; using 0");
    index = 0;
  }
  const Controllers::Locomotives& entry = locomotives[static_cast<size_t>(index)];
  GameObject* obj = Spawn(entry.locomotive);
  locomotive = obj ? Ref<railroad::Locomotive>(obj->GetComponent<railroad::Locomotive>()) : Ref<railroad::Locomotive>();
  LookUpReferences();

  if (CustomModeSelectionApi::doubleheading()) {
    if (!entry.DoubleheadingLocomotive) {
      Debug::LogWarning("customModeModules: double heading is on but the locomotive has no second locomotive");
    } else {
      secondaryLocomotive = SpawnWagon(entry.DoubleheadingLocomotive->locomotive);
      for (const auto& ext : entry.DoubleheadingLocomotive->LocoExtensionData)
        if (ext.baseMaterial) ext.baseMaterial->SetMainTexture(ext.locoTexture);
    }
  }
  // A light engine couples only the second locomotive; a dead one from an earlier drive is none.
  if (CustomModeSelectionApi::onlyLoco() && secondaryLocomotive) wagons.push_back(secondaryLocomotive);
}

void customModeModules::LookUpReferences() {
  if (!locomotive) {
    Debug::Log("Locomotive ref is null");
    return;
  }
  Transform* root = locomotive->transform();
  AITrafficHornController = FindDescendant(root, "HonkZone");
  orbitCamAudioListner = FindDescendant(root, "Listner");
  if (AITrafficHornController && orbitCamAudioListner)
    Debug::Log("customModeModules: HonkZone and Listner found on " + locomotive->gameObject()->name);
}

void customModeModules::BuildCoaches(const Prefab& coach, int qty, int generatorCarIndex, bool hasGeneratorCar,
                                     const std::vector<Controllers::GeneratorCar>& generatorCars, bool onlyLoco) {
  if (onlyLoco) return;
  if (CustomModeSelectionApi::doubleheading() && secondaryLocomotive) wagons.push_back(secondaryLocomotive);
  const Prefab* generator = nullptr;
  if (hasGeneratorCar) {
    if (generatorCarIndex >= 0 && generatorCarIndex < static_cast<int>(generatorCars.size()))
      generator = &generatorCars[static_cast<size_t>(generatorCarIndex)].generatorCar;
    else
      Debug::LogWarning("customModeModules: generator car " + std::to_string(generatorCarIndex) +
                        " is not in the list of " + std::to_string(generatorCars.size()) + "; none coupled");
  }
  if (generator) AddWagon(*generator);
  for (int i = 0; i < qty; ++i) AddWagon(coach);
  if (generator) AddWagon(*generator);
}

void customModeModules::spawnMixedCoach(const std::vector<int>& coachIndexes,
                                        const std::vector<Controllers::Coaches>& coaches, int /*qty*/) {
  if (coachIndexes.empty() || coachIndexes.size() >= 4) return;
  AddCoaches(2, coachIndexes.front(), coaches);
}

void customModeModules::AddCoaches(int qty, int index, const std::vector<Controllers::Coaches>& coaches) {
  if (index < 0 || index >= static_cast<int>(coaches.size())) {
    Debug::LogWarning("customModeModules: coach " + std::to_string(index) + " is not in the list of " +
                      std::to_string(coaches.size()));
    return;
  }
  for (int i = 0; i < qty; ++i) AddWagon(coaches[static_cast<size_t>(index)].coach);
}

void customModeModules::LoadAndAssignTexture(const std::map<std::string, std::shared_ptr<Texture2D>>& textures,
                                             const std::vector<Controllers::materialData>& materials) {
  for (const auto& m : materials) {
    auto it = textures.find(m.textureName);
    if (it == textures.end()) {
      Debug::Log("<color=red>Texture " + m.textureName + " not found!</color>");
      continue;
    }
    Debug::Log("<color=green>Texture " + m.textureName + " Available!</color>");
    if (m.material) m.material->SetMainTexture(it->second);
    Debug::Log("<color=green>Texture " + m.textureName + " Applied!</color>");
  }
}

void customModeModules::attachCoaches() {
  std::vector<GameObject*> objects;
  for (const auto& w : wagons)
    if (w) objects.push_back(w->gameObject());
  if (!locomotive) return;
  locomotive->AddWagons(objects);
  locomotive->CalculateWagonPositions();
  locomotive->RecalculateOffset();
}

void customModeModules::recalculateWegonsOffset() {
  for (const auto& w : wagons)
    if (w) w->RecalculateOffset();
}

void customModeModules::assignTrack(int routeIndex, float positionAlongRails, bool applyCustomPositionAlongRails) {
  auto manager = railroad::RouteManager::Instance;
  if (!manager) {
    Debug::LogError("customModeModules: no route manager to put the train on route " + std::to_string(routeIndex));
    return;
  }
  manager->positionAlongRails = positionAlongRails;
  if (!locomotive) return;
  manager->ApplyRoute(locomotive.get(), routeIndex, applyCustomPositionAlongRails);
}

void customModeModules::setSpeed(Ref<railroad::TrainControlsPanel> panel, Ref<Slider> throttle, float /*speed*/) {
  const std::string n = std::to_string(CustomModeSelectionApi::currentLocomotive());
  // A key of another type reads as the default, which keeps the current value.
  if (throttle && PlayerPrefs::HasKey(n + "Speed"))
    throttle->SetMaxValue(PlayerPrefs::GetFloat(n + "Speed", throttle->maxValue()));
  if (locomotive && PlayerPrefs::HasKey(n + "Break"))
    locomotive->inertiaDecelerationRate = PlayerPrefs::GetFloat(n + "Break", locomotive->inertiaDecelerationRate);
  if (!panel) return;
  panel->train = locomotive ? Ref<GameObject>(locomotive->gameObject()) : Ref<GameObject>();
  panel->throttleSlider = throttle;
  panel->Initialize();
}

}  // namespace kestovarstudio::custommode::modules
