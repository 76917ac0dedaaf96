/*
 * Applies one active state to every camera present, which lets the camera system clear them all
 * before switching one on.
 */
#include "game/driving/camera/CameraTypes.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/driving/camera/DynamicCamera.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"

void CameraModel::SetActive(bool value) const {
  if (orbitCam) orbitCam->gameObject()->SetActive(value);
  if (masterCam) masterCam->gameObject()->SetActive(value);
  if (dynamicCam) dynamicCam->gameObject()->SetActive(value);
}
