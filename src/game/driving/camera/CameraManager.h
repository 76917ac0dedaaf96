// CameraManager: the route scene's camera system, one per scene. At Awake the first manager
// becomes Instance (a later one destroys its own object, still making its service); it builds
// a CameraSystemService over the scene's cameras and, while enabled, passes every
// CameraView::OnCameraSelected to ChangeCamera.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/driving/camera/CameraSystem.h"

class CameraManager : public engine::Component {
 public:
  using ICameraSystem = kestovarstudio::Trains::Camera::ICameraSystem;

  // Scene data.
  CameraModel _cameraDB;

  ICameraSystem* CameraSystem() const { return _cameraSystem.get(); }
  // The scene's manager; empty once it is destroyed.
  static engine::Ref<CameraManager> Instance;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unique_ptr<ICameraSystem> _cameraSystem;
  engine::Subscription selected_;
};
