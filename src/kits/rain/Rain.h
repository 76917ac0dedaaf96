// Rain: falling drops drawn around a camera. The game points it at the camera in use; the
// effect's object follows that camera after every frame, so the rain always falls around the
// view. Its object's active state switches the rain on and off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace rain {

class Rain : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;  // the view the rain falls around; none: it stays put
  float intensity = 1.0f;              // 0..1, drops per area
  engine::Vector3 offset{0, 6, 0};     // from the camera to the centre of the falling volume

  void SetCamera(engine::Camera* c);
  void LateUpdate() override;
};

}  // namespace rain
