/*
 * Prepares a camera spot for the controller's overlap search: Awake makes a non-fixed node a
 * trigger sphere, and Start, which runs after the camera's Awake has registered it, moves the node
 * to the searched layer.
 */
#include "game/driving/camera/DynamicCameraNode.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/driving/camera/DynamicCamera.h"

using namespace engine;

namespace DynamicCamera {

void DynamicCameraNode::Awake() {
  if (_fixed) return;
  auto* sphere = GetComponent<SphereCollider>();
  if (!sphere) sphere = AddComponent<SphereCollider>();
  sphere->isTrigger = true;
}

void DynamicCameraNode::Start() {
  if (DynamicCamera* camera = DynamicCamera::Current()) gameObject()->layer = camera->NodeLayer();
}

}  // namespace DynamicCamera
