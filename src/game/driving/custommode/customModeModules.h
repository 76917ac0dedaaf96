// customModeModules: the train of the custom-mode assembly, in static state that outlives the
// route scene. Camera, signal, shunting, trip-end and pause code read and change it directly.
//
// Object references are Refs, so the vehicles of a finished drive read as missing once their
// scene is gone; `locomotive` and `secondaryLocomotive` keep such empty references until the
// next assembly replaces them. `wagons` is emptied on every exit from a drive (clearWegons) and
// again by the assembly itself when a route scene builds a new train.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/driving/custommode/CustomModeHolders.h"
#include "game/driving/train/TrainTypes.h"
#include "kits/tween/Tween.h"

namespace engine {
class Slider;
class Transform;
class Texture2D;
}  // namespace engine
namespace railroad {
class Locomotive;
class TrainControlsPanel;
class Wagon;
}  // namespace railroad

namespace kestovarstudio::custommode::modules {

class customModeModules {
 public:
  customModeModules() = delete;

  // The throttle slider, kept when the brake button is first pressed.
  static engine::Ref<engine::Slider> _throttle;
  // The vehicles behind the locomotive, in coupling order.
  static std::vector<engine::Ref<railroad::Wagon>> wagons;
  static std::vector<engine::Ref<railroad::Wagon>>& getWegons() { return wagons; }
  static engine::Ref<railroad::Locomotive> locomotive;
  static engine::Ref<railroad::Locomotive> currentLoco() { return locomotive; }
  // The second locomotive of a double-headed train, coupled as a wagon; empty otherwise.
  static engine::Ref<railroad::Wagon> secondaryLocomotive;
  // Raised by the horn button; nothing subscribes.
  static engine::Event<> OnHornPress;
  // The locomotive's children "HonkZone" (the AI traffic's horn zone) and "Listner" (the orbit
  // view's audio listener point).
  static engine::Ref<engine::Transform> AITrafficHornController;
  static engine::Ref<engine::Transform> orbitCamAudioListner;
  // Raised when the driving controls first appear.
  static engine::SceneEvent<> onPantoGraphConnected;
  // Never raised.
  static engine::Event<> OnLocoStopped;
  static std::string pantographAnimationKey;
  static PantographState pantographState;
  static tween::Tween emissionTween;

  // --- Building ---
  // Makes an object from a template at the world origin with no rotation (nullptr for an empty
  // template).
  static engine::GameObject* Spawn(const engine::Prefab& prefab);
  // Spawns locomotives[index] as `locomotive`, looks up its references and, with double
  // heading stored on, spawns the second locomotive; on a light engine the second locomotive
  // is the only wagon. An index outside the list falls back to entry 0.
  static void spawnLocomotive(const std::vector<Controllers::Locomotives>& locomotives, int index);
  // HonkZone and Listner of `locomotive`; logs "Locomotive ref is null" when there is none.
  static void LookUpReferences();
  // Appends the rake to `wagons`: [second locomotive when double heading], [generator car],
  // qty coaches, [the same generator car again]. Nothing when onlyLoco is true. A generator
  // index outside `generatorCars` builds the rake without generator cars.
  static void BuildCoaches(const engine::Prefab& coach, int qty, int generatorCarIndex, bool hasGeneratorCar,
                           const std::vector<Controllers::GeneratorCar>& generatorCars, bool onlyLoco);
  // Adds two coaches of the first listed index when the list has fewer than 4 entries.
  static void spawnMixedCoach(const std::vector<int>& coachIndexes, const std::vector<Controllers::Coaches>& coaches,
                              int qty);
  // Adds qty coaches of coaches[index].
  static void AddCoaches(int qty, int index, const std::vector<Controllers::Coaches>& coaches);
  static void SetMixedCoaches() {}
  // Sets each material's main texture from the map by its textureName, logging what it finds.
  static void LoadAndAssignTexture(const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures,
                                   const std::vector<Controllers::materialData>& materials);

  // --- Coupling and placing ---
  // Couples every live entry of `wagons`, in order, to the locomotive, then places them and
  // recalculates the locomotive's offset. Missing entries are skipped.
  static void attachCoaches();
  // Recalculates the offset of every live wagon.
  static void recalculateWegonsOffset();
  // Puts the locomotive on route `routeIndex` of the route manager at `positionAlongRails`.
  static void assignTrack(int routeIndex, float positionAlongRails, bool applyCustomPositionAlongRails);
  // Applies the stored per-locomotive throttle maximum (n + "Speed") and inertia rate
  // (n + "Break"), n the stored locomotive index, then lets the panel drive the locomotive with
  // `throttle`. `speed` is not used.
  static void setSpeed(engine::Ref<railroad::TrainControlsPanel> panel, engine::Ref<engine::Slider> throttle,
                       float speed = 0.0f);
  // Empties `wagons`; the vehicles themselves stay.
  static void clearWegons() { wagons.clear(); }
};

}  // namespace kestovarstudio::custommode::modules
