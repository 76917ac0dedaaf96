// TrainUiController: wires the driving screen to the spawned locomotive. It waits for
// TrainManager::OnLocomotiveSpawn, then:
//  - a locomotive with pantographs shows the start-up pantograph panel (unless a mission set
//    the override); the first completed pantograph move swaps it for the driving controls;
//  - a locomotive without pantographs goes straight to the driving controls with its engine
//    sound running and the controls' pantograph button disabled;
//  - sets the kit's maximum speed 150 and braking and acceleration rates 2, binds the kit's
//    throttle panel to the throttle slider and the speed monitor to the speed label, and
//    toggles the kit's engine switch.
// Each pantograph press disables the pressed button and steps the pantograph cycle; when the
// move ends (2.14 s later) both pantograph buttons take input again, and the state decides the
// engine: RearPanto starts it with the connect sound, FrontPanto plays the connect sound,
// NotConnected stops it.
//
// The flasher button alternates a steady off colour (first press) and flashing; the marker
// button alternates the marker and rear tail lamps off and on (they come on at the scene
// start). The sun's shadows follow the "Shadow" setting.
//
// A scene whose train has no locomotive (or whose locomotive lacks its part registry) keeps the
// pantograph buttons disabled and says so in the log, instead of reaching into nothing.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/driving/controls/ControlEnums.h"
#include "game/driving/train/TrainTypes.h"

namespace engine {
class AudioClip;
class Button;
class GameObject;
class Light;
class Material;
class Slider;
class Text;
}  // namespace engine
namespace railroad {
class TrainControlsPanel;
}
namespace kestovarstudio::Trains::Locomotive {
class ILocomotive;
class ILocomotiveController;
}  // namespace kestovarstudio::Trains::Locomotive

class TrainUiController : public engine::Component {
 public:
  using ILocomotive = kestovarstudio::Trains::Locomotive::ILocomotive;

  // The scene's controller; empty once it is destroyed.
  static engine::Ref<TrainUiController> Instance;

  // Scene data, in declared order.
  engine::Ref<engine::GameObject> _pantographStartUpPanel;  // shown before the first pantograph move
  engine::Ref<engine::Button> _pantographBtn;               // on the start-up panel
  engine::Ref<engine::Button> _pantographUiBtn;             // among the driving controls
  engine::Ref<engine::GameObject> _drivingControls;
  engine::Ref<engine::Button> _flasher;
  engine::Ref<engine::Button> _markerLight;
  engine::Ref<engine::Slider> _accelerationSlider;  // the throttle
  engine::Ref<engine::Text> _speedMeter;
  engine::Ref<railroad::TrainControlsPanel> _trainSlider;  // the kit's throttle panel
  std::shared_ptr<engine::AudioClip> pantographConnectSFX;
  engine::Ref<engine::Light> directionalLight;
  engine::Color flasherOn, flasherOff;
  engine::Color tailLightOnColor, tailLightOffColor;
  engine::Color markerLightOnColor, markerLightOffColor;
  std::shared_ptr<engine::Material> flasher, marker, reartailLight;  // the locomotives' lamp materials

  std::shared_ptr<ILocomotive> _locomotive;  // set on spawn
  bool isPantograhUiOverride = false;
  bool currentFlasherLightState = false;
  LocomotiveDirectionState locomotiveDirectionState = LocomotiveDirectionState::Forward;

  // When set, the start-up pantograph panel is not shown (missions set it at their creation).
  bool overridePantographUI() const { return isPantograhUiOverride; }
  void overridePantographUI(bool value) { isPantograhUiOverride = value; }

  // --- Handlers ---
  void OnLocomotiveSpawn(std::shared_ptr<ILocomotive> loco);
  void OnGetPantographState(PantographState state);
  // The start-up panel's pantograph button, and the driving controls' one.
  void PantographStartUpUi();
  void PantographUi();
  void ToggleFlasherLight();
  void LocomotiveMarkerTailLightController(LocomotiveDirectionState state);
  // The sun casts hard shadows when "Shadow" is 1, none otherwise.
  void ToggleShadows();
  void EnablePantographUI();
  // The locomotive's speed monitor writes into the speed label.
  void SetupUiControls();
  // Binds the pantograph, flasher and marker buttons of the driving controls.
  void SubscribeSpecialEvents();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  kestovarstudio::Trains::Locomotive::ILocomotiveController* Registry() const;
  void TogglePantographFrom(const engine::Ref<engine::Button>& pressed);
  engine::Subscription spawn_;
  engine::Subscription pantographState_;
  bool duplicate_ = false;
};
