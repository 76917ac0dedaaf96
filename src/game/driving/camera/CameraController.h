// CameraController: the camera menu of the custom-mode drive (the scenes that carry customMode,
// whose train is customModeModules). A scene singleton over a list of entries, each a camera
// object with its menu button; the missions drive it through ChangeCamera and
// EnableSelectedCamera.
//  - Awake: a second controller destroys its own object; the first becomes `instance`.
//  - Start, and again from the train assembly: CameraSetup.
//  - A master entry's camera is the one master camera of the scene, moved into the entry's
//    mount; an entry whose mount is missing (a light engine has no coach mounts) is refused
//    and the current camera stays on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectFwd.h"
#include "engine/core/Ref.h"
#include "kits/tween/Ease.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
namespace DynamicCamera {
class DynamicCameraController;
}
class TouchCameraController;

// The custom-mode menu's views. Not the driving HUD's kestovarstudio::Trains::Camera::CameraType:
// other members, other numbers.
enum class CameraType : std::int32_t {
  CABIN = 0,
  DOORVIEW = 1,
  DRIVE = 2,
  DYNAMICCAMERA = 3,
  FRONT = 4,
  LOCOMOTIVE = 5,
  ORBIT = 6,
  REVERSE = 7,
  SIDEVIEW = 8,
  STATIONVIEW = 9,
  DOORVIEWRIGHT = 10,
};

// One menu entry (scene data).
struct Cameras {
  engine::Ref<engine::GameObject> camera;   // switched on and off; ORBIT: the camera sits on it or a child
  engine::Ref<engine::Button> cameraChange;  // its menu button
  std::string cameraName;                    // shown when chosen
  bool masterCamer = false;                  // the master camera, moved into cameraPosition
  bool canChangePos = false;                 // shows the orbit stepping buttons and the listener point
  bool canTouch = false;                     // touch look and pinch zoom on the master camera
  engine::Ref<engine::Transform> cameraPosition;  // the mount; cab, door and rear mounts come from the train
  CameraType cameraType = CameraType::CABIN;
};

class CameraController : public engine::Component {
 public:
  // Seconds of the glide into a mount.
  static constexpr float kGlideSeconds = 1.4f;
  static constexpr engine::Color kSelectedColor{1, 0.7663921f, 0, 1};
  static constexpr engine::Color kIdleColor{1, 1, 1, 1};

  // --- Scene data, in declared order ---
  std::vector<Cameras> cameras;  // entry 0 carries the orbit camera (SmoothOrbitCam)
  engine::Ref<engine::Button> previous, next;  // the orbit stepping buttons (CameraSwithc's)
  engine::Ref<engine::Button> dynamicCameraSwitch;  // a new trackside shot
  engine::Ref<engine::Text> cameraName;
  engine::Ref<engine::GameObject> cameraList;  // the menu's entry buttons
  tween::Ease ease = tween::kDefaultEase;  // not read
  engine::Ref<TouchCameraController> touchCameraController;  // on the master camera
  std::int32_t previousIndex = 0;  // the current entry
  engine::Ref<::DynamicCamera::DynamicCameraController> DynamicCameraController;  // the locomotive's

  static engine::Ref<CameraController> instance;
  // Raised on every switch with the entry's camera object and type.
  static engine::Event<engine::GameObject*, CameraType> getActiveCamera;

  std::vector<Cameras>& getCameras() { return cameras; }

  // Makes entry `index` the visible camera, in this order: the current entry's camera off and
  // its button white, the new one's button selected, its name shown; getActiveCamera; a master
  // entry glides into its mount and sets touch look and zoom to canTouch; its camera on; the
  // stepping buttons and listener point shown for canChangePos, the cut button for the
  // trackside view. An index outside the list, or a master entry without a mount, changes
  // nothing.
  void SwitchCamera(int index);
  // Every entry button non-interactable (true) or interactable (false), then SwitchCamera.
  void ChangeCamera(int CameraIndex, bool disableAllCameraButtons);
  // Each entry button is interactable exactly when its index is listed.
  void EnableSelectedCamera(const std::vector<int>& cameraIndexes);
  void DisableAllCameraButton();
  void EnableAllCameraButton();
  // Opens or closes the menu.
  void EnableCameraList();
  // Points the orbit camera at the custom-mode locomotive and takes its trackside camera
  // controller (when it has one). The cut button is bound once, however often this runs; it
  // asks the controller of the moment for a new shot, and does nothing without one that has
  // a camera.
  void CameraSetup();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetAllButtons(bool interactable);
  void MoveIntoMount(const Cameras& entry);
  void CutToNewShot();

  bool cutBound_ = false;
};
