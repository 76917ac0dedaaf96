// customModeModules: the train of the custom-mode assembly, in static state that outlives the
// route scene. Camera, signal, shunting, trip-end and pause code read and change it directly.
//
// Object references are Refs, so the vehicles of a finished drive read as missing once their
// scene is gone; `locomotive` and `secondaryLocomotive` keep such empty references until the
// next assembly replaces them. `wagons` is emptied on every exit from a drive (clearWegons) and
// again by the assembly itself when a route scene builds a new train.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/driving/custommode/CustomModeHolders.h"
#include "game/driving/custommode/ILocomotiveControls.h"
#include "game/driving/train/TrainTypes.h"
#include "kits/tween/Tween.h"

namespace engine {
class Button;
class Component;
class Material;
class Slider;
class Text;
class Transform;
class Texture2D;
}  // namespace engine
class CameraController;
namespace railroad {
class Locomotive;
class TrainControlsPanel;
class Wagon;
}  // namespace railroad

namespace kestovarstudio::custommode::modules {

// An ILocomotiveControls held through its component: empty once the locomotive is destroyed,
// like every reference in static state.
class LocomotiveControlsRef {
 public:
  LocomotiveControlsRef() = default;
  LocomotiveControlsRef(ILocomotiveControls* controls);  // NOLINT: implicit, as a Ref
  ILocomotiveControls* get() const;
  ILocomotiveControls* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { owner_.reset(); }

 private:
  engine::Ref<engine::Component> owner_;
};

class customModeModules {
 public:
  customModeModules() = delete;

  // Set by the menus just before they load a route for a custom-mode ride: that route scene
  // then carries customMode (this train) instead of TrainManager's, and puts the flag back to
  // false as it builds, so every other ride gets the career train; see README.md.
  static bool customModeDrive;

  // The throttle slider, kept when the brake button is first pressed.
  static engine::Ref<engine::Slider> _throttle;
  // The vehicles behind the locomotive, in coupling order.
  static std::vector<engine::Ref<railroad::Wagon>> wagons;
  static std::vector<engine::Ref<railroad::Wagon>>& getWegons() { return wagons; }
  static engine::Ref<railroad::Locomotive> locomotive;
  static engine::Ref<railroad::Locomotive> currentLoco() { return locomotive; }
  // The second locomotive of a double-headed train, coupled as a wagon; empty otherwise.
  static engine::Ref<railroad::Wagon> secondaryLocomotive;
  // The two locomotives' own controls (their LocomotiveController); empty without one.
  static LocomotiveControlsRef locomotiveControls;
  static LocomotiveControlsRef secondaryLocomotiveControls;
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
  static std::string pantographAnimationKey;  // not read: the pantographs' switch is kPantoUp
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

  // --- Controls (set up at the scene's creation, bound when it starts) ---
  // Takes the locomotives' ILocomotiveControls (the second one's only with double heading) and
  // puts the first one's pantograph state to NotConnected.
  static void InitLocomotiveController();
  // Horn: raises OnHornPress and sounds the locomotive's horn. Headlight: toggleHeadlight.
  // Brake: held down it applies the emergency brakes, released it lets them go; both put the
  // throttle to 0. Speed label: the locomotive's speed monitor writes into it.
  static void assignGui(engine::Button* horn, engine::Button* headLight, engine::Button* trainBreak,
                        engine::Slider* throttle, engine::Text* locomotiveSpeed);
  // Sets the emergency brakes of `locomotive` (the custom-mode one when null) and puts the
  // kept throttle slider to 0.
  static void emergencyBreak(bool on, railroad::Locomotive* locomotive = nullptr);
  // Adds pointer-down and pointer-up entries to the button's EventTrigger (added when missing);
  // a kind of entry that exists already is left as it is, so a second call adds nothing.
  static void addEventTrigger(engine::Button* button, std::function<void()> onPointerDown,
                              std::function<void()> onPointerUp);
  // Binds the pantograph button. With a pantograph: its earlier code-added listeners go and a
  // click runs PantographRoutine on `monoBehaviour`. Without one: the toast "Pantograph is
  // disable", the controls shown with the engine on, and the start-up panel hidden.
  static void TogglePantograph(engine::GameObject* StartEngine, engine::GameObject* controlUi,
                               engine::Button* pantographButton, engine::Component* monoBehaviour);
  // One press of the pantograph button: NotConnected -> RearPanto -> FrontPanto ->
  // NotConnected, each step taking kPantographSeconds with the button not interactable. The
  // engine runs while a pantograph is up; the first connection shows the controls, the
  // "Horn before departure" banner and the horn challenge.
  static engine::Routine PantographRoutine(engine::Ref<engine::GameObject> StartEngine,
                                           engine::Ref<engine::GameObject> controlUi,
                                           engine::Ref<engine::Button> pantographButton);
  static constexpr float kPantographSeconds = 2.14f;
  static constexpr const char* kPantoUp = "pantoUp";

  // --- Lamps: "_EmissionColor" written and "_EMISSION" enabled at every step ---
  static void TweenEmission(const std::shared_ptr<engine::Material>& material, engine::Color from, engine::Color to,
                            float duration, std::function<void()> onComplete = {});
  // The one flasher loop (emissionTween): starting one ends the one before.
  static void StartEmissionLoop(const std::shared_ptr<engine::Material>& material, engine::Color from,
                                engine::Color to, float duration);
  static void StopEmissionLoop(const std::shared_ptr<engine::Material>& material, engine::Color from);
  static void StartFlasherLight(engine::Color from, engine::Color to);  // a 0.3 s yo-yo
  static void StopFlasherLight(engine::Color from);
  // Tail lamps take 0.1 s, marker lamps 1 s; each on locomotiveControls' material.
  static void EnableTailLight(engine::Color from, engine::Color to);
  static void DisableTailLight(engine::Color from, engine::Color to);
  static void EnableRearTailLight(engine::Color from, engine::Color to);
  static void DisableRearTailLight(engine::Color from, engine::Color to);
  static void EnableMarkerLight(engine::Color from, engine::Color to);
  static void DisableMarkerLight(engine::Color from, engine::Color to);
  static void EnableRearMarkerLight(engine::Color from, engine::Color to);
  static void DisableRearMarkerLight(engine::Color from, engine::Color to);
  static void toggleHeadLights();

  // --- Camera mounts ---
  // The cab mounts of locomotiveControls.
  static void assignCameraTransform(CameraController* cameraController);
  // Door views from the second-to-last wagon ("doorview", "doorviewR"), the rear view from the
  // last ("reverse"); entries whose wagon or mount is missing stay as they are.
  static void assignCoachCameraTransform(CameraController* cameraController);
  // Hands the trackside camera (awoken by switching `dynamicCamera` on for a moment) and the
  // last wagon as end car to the locomotive's DynamicCameraController, and starts it when the
  // train has an end car. Nothing without a locomotive.
  static void assignDynamicCamera(engine::GameObject* dynamicCamera);
  static void DisableDynamicCamera();
};

}  // namespace kestovarstudio::custommode::modules
