/*
 * Searches for cameras afresh on each call and keeps no list: one lookup returns the first enabled
 * main camera, the other the enabled ones sorted by depth.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Camera* Camera::main() {
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine
