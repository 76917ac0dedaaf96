// Built-in templates ("DilougeBox", "Message", locomotive models, ...): builder functions
// registered by name, found with Load and made into objects with Instantiate.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;

// A template's builder creates the root object (with its children and components, fields set)
// and returns it. Awake/OnEnable run over the tree after the builder returns.
using TemplateBuilder = std::function<GameObject*()>;

class Prefab {
 public:
  Prefab() = default;
  Prefab(std::string name, TemplateBuilder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
  explicit operator bool() const { return static_cast<bool>(builder_); }
  const std::string& name() const { return name_; }
  const TemplateBuilder& builder() const { return builder_; }

 private:
  std::string name_;
  TemplateBuilder builder_;
};

class Resources {
 public:
  // The templates of the current engine (a new engine has none). Registering a known name
  // replaces its builder; without an engine running it is refused with an error log.
  static void Register(const std::string& name, TemplateBuilder builder);
  static bool IsRegistered(const std::string& name);
  // The template, or an empty Prefab for an unknown name.
  static Prefab Load(const std::string& name);
  // Awaitable, done in the next frame, as the platform's asynchronous sweep is. It frees
  // nothing itself: assets are shared_ptr-counted and freed the moment their last holder lets
  // go, so an unreferenced one is already gone. The per-engine caches of synthesised sounds
  // (built-in and train sounds) keep their clips for the engine's life: making them again
  // costs more than keeping them.
  static std::shared_ptr<PendingOperation> UnloadUnusedAssets();
};

class GC {
 public:
  // Does nothing: memory is returned as owners let go, with no collector to run.
  static void Collect();
};

// Makes an object from a template, as a root of the active scene or under `parent`.
// Returns nullptr (with an error log) for an empty template.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace engine
