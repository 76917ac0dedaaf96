// TouchCameraController: drag look and pinch zoom for the master camera, each frame while its
// object is active.
//  - Drag (one touch): a touch that begins or moves over the UI is ignored. A drag starts once
//    the finger is `dragThreshold` pixels from where it began; its delta turns the pitch by
//    rotationSpeed / 100 per pixel of y and the yaw by -rotationSpeed / 100 per pixel of x,
//    within the X and Y limits (degrees).
//  - Pinch (two touches): suspends the drag look while it lasts; the field of view grows by
//    zoomSpeed per pixel the fingers come together (apart narrows it), within minFOV..maxFOV.
//  - The camera turns, smoothed, only after the first drag since ResetInput (the rig calls
//    it on every switch to a mount, so the glide into the mount is not fought), then the
//    local rotation is (pitch, yaw, the roll it had).
// Angles read from the transform come back in 0..360 and are taken into (-180, 180].
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

class TouchCameraController : public engine::Component {
 public:
  // Scene data, in declared order.
  float rotationSpeed = 10.0f;
  float dragThreshold = 12.0f;  // pixels
  float smoothing = 12.0f;      // 1/s; 0 or less turns at once
  float minXRotation = -45.0f, maxXRotation = 45.0f;  // pitch limits, degrees
  float minYRotation = -90.0f, maxYRotation = 90.0f;  // yaw limits, degrees
  float zoomSpeed = 0.1f;       // degrees of field of view per pixel of pinch
  float minFOV = 30.0f, maxFOV = 80.0f;
  bool defaultZoomEnabled = true;

  engine::Vector2 targetRotation;   // (pitch, yaw)
  engine::Vector2 currentRotation;  // (pitch, yaw)
  float initialZ = 0;               // roll kept from the transform
  bool canRotate = true;
  bool canZoom = false;
  bool wasRotationEnabledBeforePinch = false;
  bool isDragging = false;
  engine::Vector2 touchStartPos;
  bool hasUserInput = false;
  engine::Ref<engine::Camera> cam;

  // Leaves the camera alone until the next drag.
  void ResetInput() { hasUserInput = false; }
  void SetRotationEnabled(bool value) { canRotate = value; }
  void SetRotationLimits(float minX, float maxX, float minY, float maxY);
  // Turns to (pitch, yaw, roll) at once; pitch and yaw are taken into (-180, 180], unclamped.
  void ResetRotation(engine::Vector3 newRotation);
  void SetZoomEnabled(bool value) { canZoom = value; }
  void SetZoomLimits(float min, float max);

  // An angle in degrees taken into (-180, 180].
  static float SignedAngle(float degrees);

  void Start() override;
  void Update() override;

 private:
  void SyncToTransform();
  void HandlePinch();
  void HandleDrag();
  void Apply();
  static bool IsOverUi(int fingerId, engine::Vector2 position);
};
