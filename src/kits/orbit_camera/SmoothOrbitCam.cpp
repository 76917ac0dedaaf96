/*
 * Turns touches and the wheel into yaw, pitch and distance in Update, then moves the camera toward
 * the resulting place in LateUpdate. Input changes only those numbers; the transform is written in
 * Apply alone. A one-shot flag, set on enabling or by SnapToTarget, replaces the easing for a
 * single placement.
 */
#include "kits/orbit_camera/SmoothOrbitCam.h"

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace orbit_camera {

void SmoothOrbitCam::Orbit(float deltaYaw, float deltaPitch) {
  yaw = Mathf::Repeat360(yaw + deltaYaw);
  pitch = Mathf::Clamp(pitch + deltaPitch, minPitch, maxPitch);
}

void SmoothOrbitCam::Zoom(float deltaDistance) {
  distance = Mathf::Clamp(distance + deltaDistance, minDistance, maxDistance);
}

void SmoothOrbitCam::SnapToTarget() { snapNext_ = true; }

Vector3 SmoothOrbitCam::DesiredPosition() const {
  Transform* t = target.get();
  if (!t) return transform()->position();
  // Clamped again because the fields are public and can be set without Orbit or Zoom.
  float p = Mathf::Clamp(pitch, minPitch, maxPitch);
  float d = Mathf::Clamp(distance, minDistance, maxDistance);
  Vector3 look = t->position() + targetOffset;
  return look + Quaternion::Euler(p, yaw, 0) * Vector3{0, 0, -d};
}

// A camera switched on (or re-targeted while off) starts where it belongs.
void SmoothOrbitCam::OnEnable() { snapNext_ = true; }

void SmoothOrbitCam::Update() {
  if (touchInput) ReadInput();
}

void SmoothOrbitCam::ReadInput() {
  std::vector<Touch> free;
  for (const Touch& t : Input::touches()) {
    // The UI is asked once, when the finger lands, so a drag that starts on a button and slides
    // off it still does not turn the camera.
    if (t.phase == TouchPhase::Began) uiTouches_[t.fingerId] = isOverUi && isOverUi(t.position);
    bool overUi = uiTouches_.count(t.fingerId) && uiTouches_[t.fingerId];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) uiTouches_.erase(t.fingerId);
    if (!overUi) free.push_back(t);
  }
  if (free.size() == 1 && free[0].phase == TouchPhase::Moved) {
    Orbit(free[0].deltaPosition.x * degreesPerPixel, -free[0].deltaPosition.y * degreesPerPixel);
  } else if (free.size() == 2) {
    const Touch &a = free[0], &b = free[1];
    float before = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    float now = Vector2::Distance(a.position, b.position);
    // Fingers going from 100 to 150 pixels apart give (100 - 150) * 0.1, so 5 metres closer.
    Zoom((before - now) * metresPerPinchPixel);  // fingers apart come closer
  }
  float wheel = Input::mouseScrollDelta().y;
  if (wheel != 0) Zoom(-wheel * metresPerWheelStep);
}

void SmoothOrbitCam::LateUpdate() {
  // Leaving before the flag is cleared keeps a pending snap for the first frame that has a target.
  if (!target) return;
  // With smoothing 6 and a 0.02 s frame, t is 0.12: 12% of the remaining gap closes.
  float t = snapNext_ || smoothing <= 0 ? 1.0f : Mathf::Clamp01(smoothing * Time::DeltaTime());
  snapNext_ = false;
  Apply(t);
}

void SmoothOrbitCam::Apply(float t) {
  Vector3 want = DesiredPosition();
  Transform* self = transform();
  self->SetPosition(Vector3::Lerp(self->position(), want, t));
  Vector3 look = target->position() + targetOffset - self->position();
  if (look.sqrMagnitude() > 1e-10f) self->SetRotation(Quaternion::LookRotation(look));
}

}  // namespace orbit_camera
