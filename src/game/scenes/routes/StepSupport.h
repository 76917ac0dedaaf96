// Look-ups the route build steps share while a scene is being built.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/RouteLayout.h"

namespace game::routes {

// The built volume the layout gives `kind`, if any.
inline engine::GameObject* VolumeOfKind(const RouteSceneObjects& o, const std::string& kind) {
  if (!o.layout) return nullptr;
  for (size_t i = 0; i < o.layout->volumes.size() && i < o.volumes.size(); ++i)
    if (o.layout->volumes[i].kind == kind) return o.volumes[i];
  return nullptr;
}

inline engine::Ref<engine::GameObject> Child(engine::GameObject* parent, const char* path) {
  engine::Transform* t = parent ? parent->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// A component anywhere in the scene being built (the scene's objects are not live yet, so
// FindObjectOfType does not see them).
template <class T>
T* InBuiltScene() {
  engine::Scene* scene = engine::SceneManager::settingsScene();
  if (!scene) return nullptr;
  for (engine::GameObject* root : scene->GetRootGameObjects())
    if (T* found = root->GetComponentInChildren<T>(true)) return found;
  return nullptr;
}

}  // namespace game::routes
