/*
 * Serves a view request in a fixed order: drop repeats, check that the view can be served, switch
 * every camera off, switch the wanted one on, then record type and target. The record is what the
 * next request is compared with, so it has to change only after a completed switch.
 */
#include "game/driving/camera/CameraSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/TouchCameraController.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

namespace kestovarstudio::Trains::Camera {

CameraSystemService::CameraSystemService(CameraModel cameraModel) : _cameraModel(std::move(cameraModel)) {}

// Dynamic needs no mount, so a null child is accepted there; Master and Orbit need both camera and
// child.
bool CameraSystemService::CanServe(CameraModelType type, Transform* child) const {
  switch (type) {
    case CameraModelType::Dynamic: return static_cast<bool>(_cameraModel.dynamicCam);
    case CameraModelType::Master: return child && _cameraModel.masterCam;
    case CameraModelType::Orbit: return child && _cameraModel.orbitCam;
    case CameraModelType::None: return true;
  }
  return false;
}

void CameraSystemService::ChangeCamera(CameraModelType type, Transform* child) {
  if (_currentCameraType && *_currentCameraType == type && _currentTarget == child) {
    // The orbit target may have been stepped along the train since; then this is a re-target.
    bool orbitMoved = type == CameraModelType::Orbit && _cameraModel.orbitCam && _cameraModel.orbitCam->target != child;
    if (!orbitMoved) return;
  }
  // Checked before anything is switched off, so a view that cannot be served keeps the
  // current camera instead of leaving the screen without one.
  if (!CanServe(type, child)) return;

  _cameraModel.SetActive(false);
  switch (type) {
    case CameraModelType::Dynamic:
      _cameraModel.dynamicCam->gameObject()->SetActive(true);
      break;
    case CameraModelType::Master: {
      engine::Camera* cam = _cameraModel.masterCam.get();
      Transform* t = cam->transform();
      // A glide still running from the previous mount would go on writing the local pose and fight
      // the new one.
      tween::Kill(t, false);
      if (auto* touch = cam->GetComponent<TouchCameraController>()) touch->ResetInput();
      cam->gameObject()->SetActive(true);
      t->SetParent(child, false);
      // This pose is relative to the mount, so it follows SetParent. The glide also runs in mount
      // space and therefore stays with a moving train.
      t->SetLocalPosition({0, 1, 1});
      t->SetLocalEulerAngles({-2, -4, 0});
      tween::LocalMove(t, Vector3::zero(), kGlideSeconds);
      tween::LocalRotate(t, Vector3::zero(), kGlideSeconds);
      break;
    }
    case CameraModelType::Orbit:
      _cameraModel.orbitCam->target = child;
      _cameraModel.orbitCam->gameObject()->SetActive(true);
      break;
    case CameraModelType::None:
      break;
  }
  // Refused requests return before this point, so asking again once the mount exists is not taken
  // for a repeat.
  _currentCameraType = type;
  _currentTarget = child;
}

}  // namespace kestovarstudio::Trains::Camera
