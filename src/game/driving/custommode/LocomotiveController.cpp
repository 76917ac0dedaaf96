/*
 * Works on the headlights, camera mounts and pantograph flag filled in by the scene; the door and
 * wiper calls throw.
 */
#include "game/driving/custommode/LocomotiveController.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/driving/camera/CameraController.h"

namespace {
// Being noreturn lets the animator getters end without a return value.
[[noreturn]] void NotImplemented(const char* what) {
  throw std::logic_error(std::string("LocomotiveController: ") + what + " is not implemented on this locomotive");
}
}  // namespace

engine::Animator* LocomotiveController::wipersAnimator() const { NotImplemented("wipersAnimator"); }
engine::Animator* LocomotiveController::doorsAnimator() const { NotImplemented("doorsAnimator"); }
void LocomotiveController::toggleCabDoor() { NotImplemented("toggleCabDoor"); }
void LocomotiveController::startWipers() { NotImplemented("startWipers"); }
void LocomotiveController::closeWipers() { NotImplemented("closeWipers"); }

// Each light flips by itself, so one on and one off become one off and one on.
void LocomotiveController::toggleHeadlight() {
  for (const auto& light : headLights)
    if (light) light->SetActive(!light->activeSelf());
}

void LocomotiveController::assignCameraTransform(CameraController* cameraController) {
  if (!cameraController) return;
  for (const auto& mount : locomotiveCameraTransforms) {
    if (!mount.cameraTransform) continue;
    // Every entry of the mount's type is updated, and a later mount of the same type overrides an
    // earlier one.
    for (auto& entry : cameraController->cameras)
      if (entry.cameraType == mount.CameraType) entry.cameraPosition = mount.cameraTransform->transform();
  }
}

// The callback runs before this returns; an empty one is skipped and the flag is still reported.
bool LocomotiveController::connectPantographtoWire(const std::function<void()>& callback) {
  if (callback && hasPantographAnim) callback();
  return hasPantographAnim;
}
