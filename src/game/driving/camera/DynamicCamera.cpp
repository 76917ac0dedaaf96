/*
 * Keeps one camera registered as the current one and carries out the shots it is given, either
 * riding on a node or standing free. Both SetCameraPosition overloads store the look-at choice,
 * which Update reads each frame to aim at the controller handed over through SetCameraController.
 * The camera component is looked up in Awake, so a shot taken earlier moves the transform but
 * leaves the field of view alone.
 */
#include "game/driving/camera/DynamicCamera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/camera/DynamicCameraNode.h"

using namespace engine;
using kestovarstudio::Utils::Animation::AnimationUtils;

namespace DynamicCamera {

void DynamicCamera::Awake() {
  if (_currentInstance) {
    Debug::LogWarning("Multiple instance of DynamicCamera.DynamicCamera found.");
    // The duplicate leaves before it touches _currentInstance, so the first camera stays
    // registered.
    Destroy(gameObject());
    return;
  }
  _currentInstance = this;
  _camera = GetComponent<Camera>();
  if (_nodeLayer == 0) Debug::LogError("Please set a dedicated layer for Camera Node.");
  if (_environmentLayer == 0) Debug::LogError("Please set a dedicated layer for Environment.");
}

void DynamicCamera::OnDestroy() {
  // A destroyed duplicate must not clear the registration of the camera that is still in use.
  if (_currentInstance.get() == this) _currentInstance.reset();
}

void DynamicCamera::OnEnable() {
  fade_ = DynamicCameraController::OnDynamicCameraChange().Subscribe([this] { FadeThroughBlack(); });
}

void DynamicCamera::OnDisable() { fade_.Reset(); }

void DynamicCamera::FadeThroughBlack() {
  if (!blackBg) return;
  // The callback holds its own reference to the group instead of `this`, and tests it again
  // because the group may be gone when the first fade ends.
  Ref<CanvasGroup> bg = blackBg;
  AnimationUtils::FadeInOutAnimation(
      bg.get(), 1.0f, 1.5f, tween::Ease::OutSine,
      [bg] {
        if (bg) AnimationUtils::FadeInOutAnimation(bg.get(), 0.0f, 0.9f, tween::Ease::OutSine, nullptr, false, 0);
      },
      false, 0);
}

void DynamicCamera::SetCameraController(DynamicCameraController* controller) { _controller = controller; }

void DynamicCamera::SetCameraPosition(DynamicCameraNode* node) {
  if (!node) return;
  Transform* t = transform();
  t->SetPositionAndRotation(node->transform()->position(), node->transform()->rotation());
  t->SetParent(node->transform(), true);
  if (_camera) _camera->fieldOfView = node->FOV();
  _lookAtTarget = node->LookAtTarget();
}

void DynamicCamera::SetCameraPosition(Vector3 position, Quaternion rotation, bool lookAtTarget, float fov) {
  Transform* t = transform();
  t->SetParent(nullptr, true);
  t->SetPositionAndRotation(position, rotation);
  if (_camera) _camera->fieldOfView = fov;
  _lookAtTarget = lookAtTarget;
}

// Works in camera space and maps the point to 0..1 across the view. With a 60 degree field of view
// and a point 10 ahead, halfHeight is about 5.77; on a 1920x1080 screen a point 5 to the right
// gets vx = 0.5 + 5 / 20.5, about 0.74, which is inside. Scenery in between is not considered.
bool DynamicCamera::IsVisible(const Transform* target) const {
  if (!target || !_camera) return false;
  const Transform* self = transform();
  Vector3 local = self->rotation().Inverse() * (target->position() - self->position());
  if (local.z <= 0) return false;  // behind the camera
  float halfHeight = local.z * std::tan(_camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
  float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 1.0f;
  float vx = 0.5f + local.x / (2 * halfHeight * aspect);
  float vy = 0.5f + local.y / (2 * halfHeight);
  return vx > 0 && vx < 1 && vy > 0 && vy < 1;
}

void DynamicCamera::Update() {
  if (_updateMode != UpdateMode::Update || !_lookAtTarget) return;
  // A shot that asks to look at the train before any controller was handed over stays put.
  if (!_controller) return;
  Vector3 look = _controller->transform()->position() - transform()->position();
  if (look.magnitude() <= 0.00001f) look = Vector3::zero();
  transform()->SetRotation(Quaternion::LookRotation(look, Vector3::up()));
}

}  // namespace DynamicCamera
