// CameraView: the driving HUD's camera menu.
//  - Awake: binds each view button (the first model of each type; the button's earlier
//    code-added listeners removed): a click shows the view's name and selects it. `forward`
//    and `back` step the orbit camera along the train, `switchDynamicNode` cuts the trackside
//    camera to a new shot.
//  - On TrainManager::OnLocomotiveSpawn: switches the trackside camera on and hands it to the
//    locomotive's DynamicCameraController. On OnCoachSpawn: gives that controller the rear
//    vehicle as its end car, starts it, switches the trackside camera off again and selects
//    the orbit view.
//  - SelectCamera(type): recolours the buttons (a repeated choice changes nothing), shows
//    `switchDynamicNode` only for the cinematic view and `back`/`forward` only for the orbit
//    view, switches the honk zone and listener off (the orbit view puts them back on the
//    locomotive), then raises OnCameraSelected with the camera and mount of the view:
//      ORBIT (Orbit, locomotive)   CABIN / DRIVER / FRONT / SIDE (Master, the cab mounts)
//      DOORVIEW_LEFT / RIGHT (Master, the doors of coach count / 2)
//      REAR (Master, the rear view of the last vehicle)   DYNAMIC_CAMERA (Dynamic, none)
//      PANTOGRAPH: no view change.
//    A view whose mount the train lacks (no coaches) is raised with no mount, which the
//    camera system refuses, keeping the current camera.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/driving/camera/CameraTypes.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
namespace kestovarstudio::Trains::Locomotive {
class ILocomotive;
class ILocomotiveController;
}  // namespace kestovarstudio::Trains::Locomotive
namespace kestovarstudio::Trains::Coach {
class ICoach;
}

// One menu button, as the scene sets it.
struct CameraViewModel {
  std::string cameraName;  // shown when chosen
  engine::Ref<engine::Button> cameraBtn;
  kestovarstudio::Trains::Camera::CameraType type = kestovarstudio::Trains::Camera::CameraType::ORBIT;
  CameraModelType cameraModelType = CameraModelType::None;  // informative only
};

class CameraView : public engine::Component {
 public:
  using CameraType = kestovarstudio::Trains::Camera::CameraType;
  using ILocomotive = kestovarstudio::Trains::Locomotive::ILocomotive;
  using ICoach = kestovarstudio::Trains::Coach::ICoach;

  // Scene data, in declared order.
  engine::Ref<engine::Text> displayCameraName;
  engine::Ref<engine::GameObject> cameraDropdown;
  std::vector<CameraViewModel> viewModels;
  engine::Color SelectedColor{1.0f, 0.75f, 0.2f, 1};
  engine::Color defaultColor = engine::Color::white();
  engine::Ref<engine::Button> forward;
  engine::Ref<engine::Button> back;
  engine::Ref<engine::Button> switchDynamicNode;

  std::map<CameraType, CameraViewModel> cameraData;
  // The camera and mount of a chosen view (a null mount for the cinematic view).
  static engine::Event<CameraModelType, engine::Transform*>& OnCameraSelected();

  std::shared_ptr<ILocomotive> _locomotive;
  std::shared_ptr<ICoach> _coach;
  std::optional<CameraType> selectedCameraType;
  int currentIndex = 0;  // orbit target: 0 the locomotive, i coach i-1

  // The entry of every view button.
  void SelectCamera(CameraType type);
  // Shows or hides the menu's buttons.
  void ToggleDropDown();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Setup();
  void Init(std::shared_ptr<ILocomotive> locomotive);
  void OnCoachesSpawned(std::shared_ptr<ICoach> coach);
  void SelectColor(CameraType type);
  void ToggleSwitch(CameraType type);
  void OrbitCamera();
  void Cabin();
  void Driver();
  void DoorViewLeft();
  void DoorViewRight();
  void Front();
  void Rear();
  void Side();
  void DynamicCamera();
  void switchPosition(bool isForward);
  void SwitchRandomNode();

  kestovarstudio::Trains::Locomotive::ILocomotiveController* Parts() const;
  engine::Transform* LocomotiveTransform() const;
  int CoachCount() const;
  // The coach at `index` of the rake, or null.
  engine::Transform* CoachAt(int index) const;
  void Raise(CameraModelType type, engine::Transform* child) const;
  // Parents the honk zone and listener to `t` (zone 35 m ahead, listener at its origin).
  void AttachAudioPoints(engine::Transform* t) const;

  engine::Subscription locoSpawn_, coachSpawn_;
};
