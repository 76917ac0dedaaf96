// Internal: the builders running now. A scene builder or a template builder (Instantiate) opens a
// scope; objects created inside are data until the outermost scope's tree activates.
#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Scene;
class World;

class BuildScopes {
 public:
  explicit BuildScopes(World& world) : world_(world) {}

  // `target`: the scene being built, or null for a template.
  void Begin(Scene* target);
  void End();
  bool building() const { return !targets_.empty(); }
  // The innermost scene being built, or null (no scene builder runs).
  Scene* innermostScene() const;
  // True while the builder of `scene` runs.
  bool IsBuilding(const Scene* scene) const;

  // A built object hung under an object that is already live: it wakes with the outermost build
  // (its scene, or the template's Instantiate), or is destroyed if that scene is dropped.
  void NoteAttached(GameObject* go);
  void ActivateAttached(const Scene* target);
  void DiscardAttached(const Scene* target);

 private:
  struct Attached {
    Ref<GameObject> go;
    const Scene* target;
  };
  World& world_;
  std::vector<Scene*> targets_;
  std::vector<Attached> attached_;  // superseded mid-frame: freed with their objects
};

}  // namespace engine
