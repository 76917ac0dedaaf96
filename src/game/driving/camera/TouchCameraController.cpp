/*
 * Turns touches into a target pitch and yaw and eases the camera's local rotation towards it,
 * while a pinch changes the field of view directly. Update runs the pinch before the drag, so a
 * second finger blocks rotation in the same frame. hasUserInput gates the turning: until a drag or
 * ResetRotation sets it, Update leaves the transform's rotation alone.
 */
#include "game/driving/camera/TouchCameraController.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

float TouchCameraController::SignedAngle(float degrees) {
  // fmod keeps the sign of its input, so a negative result is lifted first: -190 becomes 170, 350
  // becomes -10, and 180 stays 180.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}

void TouchCameraController::SetRotationLimits(float minX, float maxX, float minY, float maxY) {
  minXRotation = minX;
  maxXRotation = maxX;
  minYRotation = minY;
  maxYRotation = maxY;
}

void TouchCameraController::SetZoomLimits(float min, float max) {
  minFOV = min;
  maxFOV = max;
}

void TouchCameraController::ResetRotation(Vector3 newRotation) {
  currentRotation = {SignedAngle(newRotation.x), SignedAngle(newRotation.y)};
  // Target and current are set alike, so the smoothing in Update has no gap left to glide through.
  targetRotation = currentRotation;
  initialZ = newRotation.z;
  hasUserInput = true;
  Apply();
}

void TouchCameraController::Start() {
  cam = GetComponent<Camera>();
  if (!cam) Debug::LogError(Str("[TouchCameraController] No camera component found on ", gameObject()->name));
  SyncToTransform();
  canZoom = defaultZoomEnabled;
}

void TouchCameraController::SyncToTransform() {
  Vector3 e = transform()->localEulerAngles();
  initialZ = e.z;
  currentRotation.x = Mathf::Clamp(SignedAngle(e.x), minXRotation, maxXRotation);
  currentRotation.y = Mathf::Clamp(SignedAngle(e.y), minYRotation, maxYRotation);
  targetRotation = currentRotation;
}

void TouchCameraController::Update() {
  if (canZoom) HandlePinch();
  if (canRotate) HandleDrag();
  if (!hasUserInput) return;
  if (smoothing <= 0) {
    currentRotation = targetRotation;
  } else {
    // At 60 frames a second the default smoothing closes 12 / 60 = 0.2 of the gap each frame. The
    // clamp stops a long frame from overshooting the target.
    float t = Mathf::Clamp01(smoothing * Time::DeltaTime());
    currentRotation = currentRotation + (targetRotation - currentRotation) * t;
  }
  Apply();
}

void TouchCameraController::Apply() {
  transform()->SetLocalEulerAngles({currentRotation.x, currentRotation.y, initialZ});
}

void TouchCameraController::HandlePinch() {
  if (Input::touchCount() == 2) {
    // Noted only on the pinch's first frame; later frames find canRotate already false and keep
    // the note.
    if (canRotate) {
      wasRotationEnabledBeforePinch = true;
      canRotate = false;
    }
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    // Positions minus their deltas give the previous gap between the fingers. Closing from 200 to
    // 150 pixels widens the view by 50 * 0.1 = 5 degrees at the default speed.
    float previous = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    float current = Vector2::Distance(a.position, b.position);
    if (cam) cam->fieldOfView = Mathf::Clamp(cam->fieldOfView + (previous - current) * zoomSpeed, minFOV, maxFOV);
  } else if (!canRotate && Input::touchCount() < 2) {
    canRotate = wasRotationEnabledBeforePinch;
    // Restored once: a later SetRotationEnabled(false) is not undone by the next frame.
    wasRotationEnabledBeforePinch = false;
  }
}

void TouchCameraController::HandleDrag() {
  if (Input::touchCount() != 1) return;
  Touch t = Input::GetTouch(0);
  switch (t.phase) {
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      isDragging = false;
      break;
    case TouchPhase::Began:
      if (IsOverUi(t.fingerId, t.position)) return;
      isDragging = false;
      touchStartPos = t.position;
      break;
    case TouchPhase::Moved:
      if (IsOverUi(t.fingerId, t.position)) return;
      if (!isDragging) {
        if (Vector2::Distance(t.position, touchStartPos) < dragThreshold) return;
        isDragging = true;
        if (!hasUserInput) {
          // Something else may have turned the camera since the last drag, so this one starts from
          // the present pose rather than from a stale target.
          SyncToTransform();
          hasUserInput = true;
        }
      }
      targetRotation.x = Mathf::Clamp(targetRotation.x + rotationSpeed / 100.0f * t.deltaPosition.y, minXRotation, maxXRotation);
      targetRotation.y = Mathf::Clamp(targetRotation.y - rotationSpeed / 100.0f * t.deltaPosition.x, minYRotation, maxYRotation);
      break;
    case TouchPhase::Stationary:
      break;
  }
}

bool TouchCameraController::IsOverUi(int /*fingerId*/, Vector2 position) {
  // The finger's own position decides; a scene without an event system has no UI to be over.
  if (!FindObjectOfType<EventSystem>()) return false;
  return EventSystem::TopmostAt(position) != nullptr;
}
