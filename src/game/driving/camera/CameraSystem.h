// The camera system of a route scene: switches between the orbit, master and trackside
// cameras so that exactly one of them is on, and glides the master camera into its mount.
//
// ChangeCamera(type, child):
//  - the same type onto the same target again does nothing (for the orbit view the target is
//    the one the orbit camera actually follows, so a view stepped along the train by the HUD
//    comes back to the locomotive when the orbit view is chosen again);
//  - a view whose camera or mount is missing changes nothing and is not recorded: the camera
//    that is on stays on, so the screen never goes without a view;
//  - Dynamic switches the trackside camera on; Orbit sets the orbit camera's target and
//    switches it on; Master stops the master camera's running tweens, clears its touch look,
//    switches it on, parents it to the mount at local (0, 1, 1) turned (-2, -4, 0) degrees and
//    glides it to the mount's origin and axes over 1.4 s (the tween kit's default ease);
//    None switches every camera off.
#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "game/driving/camera/CameraTypes.h"

namespace engine {
class Transform;
}

namespace kestovarstudio::Trains::Camera {

class ICameraSystem {
 public:
  virtual ~ICameraSystem() = default;
  virtual void ChangeCamera(CameraModelType cameraModelType, engine::Transform* child) = 0;
  virtual engine::Ref<DynamicCamera::DynamicCamera> GetDynamicCamera() const = 0;
  virtual engine::Ref<orbit_camera::SmoothOrbitCam> GetSmoothOrbitCam() const = 0;
  virtual engine::Ref<engine::Camera> GetMasterCamera() const = 0;
};

class CameraSystemService : public ICameraSystem {
 public:
  static constexpr float kGlideSeconds = 1.4f;

  explicit CameraSystemService(CameraModel cameraModel);

  void ChangeCamera(CameraModelType cameraModelType, engine::Transform* child) override;
  engine::Ref<DynamicCamera::DynamicCamera> GetDynamicCamera() const override { return _cameraModel.dynamicCam; }
  engine::Ref<orbit_camera::SmoothOrbitCam> GetSmoothOrbitCam() const override { return _cameraModel.orbitCam; }
  engine::Ref<engine::Camera> GetMasterCamera() const override { return _cameraModel.masterCam; }

  // The view recorded by the last change that went through (empty at first).
  std::optional<CameraModelType> currentCameraType() const { return _currentCameraType; }
  engine::Transform* currentTarget() const { return _currentTarget.get(); }

 private:
  bool CanServe(CameraModelType type, engine::Transform* child) const;

  CameraModel _cameraModel;
  std::optional<CameraModelType> _currentCameraType;
  engine::Ref<engine::Transform> _currentTarget;
};

}  // namespace kestovarstudio::Trains::Camera
