// DynamicCameraNode: a camera spot in the route scene. A fixed node is one of the locomotive
// controller's fixed shots; a non-fixed node is a trigger sphere that the controller's search
// ahead of the train finds. At Start every node moves to the camera's node layer.
#pragma once

#include "engine/core/Component.h"

namespace DynamicCamera {

class DynamicCameraNode : public engine::Component {
 public:
  // Scene data.
  float _fov = 60.0f;
  bool _lookAtTarget = false;
  bool _fixed = false;

  float FOV() const { return _fov; }
  bool LookAtTarget() const { return _lookAtTarget; }

  void Awake() override;
  void Start() override;
};

}  // namespace DynamicCamera
