/*
 * Writes the first entry of the material list and leaves further entries as they are.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials.front() = std::move(m);
}

}  // namespace engine
