// The camera rig's shared types: which physical camera serves a view, the menu's views, and
// the scene's record of the three cameras.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {
class Camera;
}
namespace orbit_camera {
class SmoothOrbitCam;
}
namespace DynamicCamera {
class DynamicCamera;
}

// Which physical camera serves a view.
enum class CameraModelType : std::int32_t { None = 0, Orbit = 1, Master = 2, Dynamic = 3 };

namespace kestovarstudio::Trains::Camera {

// The views of the driving HUD's camera menu.
enum class CameraType : std::int32_t {
  ORBIT = 0,
  CABIN = 1,
  DRIVER = 2,
  DOORVIEW_LEFT = 3,
  DOORVIEW_RIGHT = 4,
  DYNAMIC_CAMERA = 5,
  PANTOGRAPH = 6,
  FRONT = 7,
  REAR = 8,
  SIDE = 9,
};

}  // namespace kestovarstudio::Trains::Camera

// The scene's three cameras; each may be missing.
struct CameraModel {
  engine::Ref<orbit_camera::SmoothOrbitCam> orbitCam;  // circles a target
  engine::Ref<engine::Camera> masterCam;               // parented to a mount on the train
  engine::Ref<DynamicCamera::DynamicCamera> dynamicCam;  // the trackside camera

  // Sets the objects of the cameras that are present active or inactive.
  void SetActive(bool value) const;
};
