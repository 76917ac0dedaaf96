// SmoothOrbitCam: a camera rig that circles a target. The game sets the target, the distance
// and the angles; the component keeps the camera on a sphere around the target and looking at
// it, easing towards where it should be so that a change of target glides instead of jumping.
//
//   yaw (degrees, around world up) and pitch (degrees above the horizon, within the pitch
//   limits) put the camera at  target + targetOffset + rotation(pitch, yaw) * (0, 0, -distance).
// Orbit and Zoom are for input (a drag, a wheel, a pinch); both respect the limits.
// With `touchInput` on, the component reads them itself each frame: one finger dragging turns
// the orbit (degreesPerPixel), two fingers pinching and the mouse wheel change the distance.
// A touch that began where `isOverUi` says there is UI is left to the UI.
#pragma once

#include <functional>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace orbit_camera {

class SmoothOrbitCam : public engine::Component {
 public:
  // --- Values the game sets ---
  engine::Ref<engine::Transform> target;
  engine::Vector3 targetOffset{0, 2, 0};  // look point above the target's origin, world axes
  float distance = 30.0f;                  // metres from the look point
  float minDistance = 8.0f, maxDistance = 120.0f;
  float yaw = 150.0f;   // degrees; 0 looks along world +Z
  float pitch = 15.0f;  // degrees above the horizon
  float minPitch = -5.0f, maxPitch = 80.0f;
  // How quickly the camera closes on its place (1/s); 0 or less jumps there every frame.
  float smoothing = 6.0f;
  bool touchInput = true;
  float degreesPerPixel = 0.2f;
  float metresPerPinchPixel = 0.1f;
  float metresPerWheelStep = 4.0f;
  // Screen point (pixels, origin bottom-left) -> whether UI lies there; empty: never.
  std::function<bool(engine::Vector2)> isOverUi;

  // Turns the orbit by degrees (pitch clamped to its limits, yaw wrapped into 0..360).
  void Orbit(float deltaYaw, float deltaPitch);
  // Moves closer (negative) or further, within the distance limits.
  void Zoom(float deltaDistance);
  // Puts the camera on its place at once (no easing), e.g. after a cut.
  void SnapToTarget();
  // Where the camera belongs for the current values (its own position when there is no target).
  engine::Vector3 DesiredPosition() const;

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Apply(float t);
  void ReadInput();
  bool snapNext_ = true;
  std::map<int, bool> uiTouches_;  // finger id -> began over the UI
};

}  // namespace orbit_camera
