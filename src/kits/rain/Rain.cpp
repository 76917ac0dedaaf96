/*
 * Moves the effect to the camera's position plus a world-space offset, leaving its rotation alone.
 */
#include "kits/rain/Rain.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace rain {

void Rain::SetCamera(engine::Camera* c) { camera = c; }

void Rain::LateUpdate() {
  if (engine::Camera* c = camera.get()) transform()->SetPosition(c->transform()->position() + offset);
}

}  // namespace rain
