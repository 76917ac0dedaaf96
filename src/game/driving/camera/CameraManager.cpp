/*
 * Forwards each view selection to a camera service for as long as the component is enabled, and
 * publishes the first manager through a static reference.
 */
#include "game/driving/camera/CameraManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "game/driving/camera/CameraView.h"

using namespace engine;
using kestovarstudio::Trains::Camera::CameraSystemService;

engine::Ref<CameraManager> CameraManager::Instance;

namespace {
engine::StaticReset staticReset("CameraManager", [] { CameraManager::Instance.reset(); });
}  // namespace

void CameraManager::Awake() {
  if (!Instance)
    Instance = this;
  else
    Destroy(gameObject());
  _cameraSystem = std::make_unique<CameraSystemService>(_cameraDB);
}

void CameraManager::OnEnable() {
  selected_ = CameraView::OnCameraSelected().Subscribe([this](CameraModelType type, Transform* child) {
    if (_cameraSystem) _cameraSystem->ChangeCamera(type, child);
  });
}

// Ends the subscription, whose callback holds a bare this, so no selection arrives while disabled.
void CameraManager::OnDisable() { selected_.Reset(); }
