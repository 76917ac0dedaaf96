// Renderer: the materials an object is drawn with. The materials are shared (see Material.h):
// `material()` is the first shared material itself, never a per-object copy.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool castShadows = true;
  bool receiveShadows = true;

  // The first material, or empty.
  std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
  // Replaces the first material (adds one when there is none).
  void SetSharedMaterial(std::shared_ptr<Material> m);
  std::shared_ptr<Material> material() const { return sharedMaterial(); }
  // Drawn when enabled and on an active object.
  bool isVisible() const { return isActiveAndEnabled(); }
};

// A renderer of a mesh: `mesh` when set (shared by every instance of a template, like the
// materials), else the front end's primitive named by `meshName` ("Plane", "Quad", "Cube").
class MeshRenderer : public Renderer {
 public:
  std::string meshName;
  std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
