#include "engine/core/Resources.h"

#include <map>

#include "engine/core/BuildScopes.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// The templates belong to the engine that runs: a new engine starts with none registered.
struct TemplateRegistry {
  std::map<std::string, TemplateBuilder> builders;
};
TemplateRegistry* TryRegistry() {
  return Engine::HasCurrent() ? &Engine::Current().Service<TemplateRegistry>() : nullptr;
}

// Done once a frame has passed, like the platform's asynchronous sweep.
class FrameLaterOperation : public PendingOperation {
 public:
  FrameLaterOperation() : frame_(World::Get().frame.frameCount) {}
  bool IsDone() const override { return World::Get().frame.frameCount > frame_; }

 private:
  long long frame_;
};
}  // namespace

void Resources::Register(const std::string& name, TemplateBuilder builder) {
  TemplateRegistry* r = TryRegistry();
  if (!r) {
    Debug::LogError(Str("[Resources] Template '", name, "' not registered: no engine is running"));
    return;
  }
  r->builders[name] = std::move(builder);
}

bool Resources::IsRegistered(const std::string& name) {
  TemplateRegistry* r = TryRegistry();
  return r && r->builders.count(name) > 0;
}

Prefab Resources::Load(const std::string& name) {
  TemplateRegistry* r = TryRegistry();
  if (!r) return {};
  auto it = r->builders.find(name);
  if (it == r->builders.end()) return {};
  return Prefab(name, it->second);
}

std::shared_ptr<PendingOperation> Resources::UnloadUnusedAssets() {
  Debug::Log("[Resources] Unloading unused assets");
  return std::make_shared<FrameLaterOperation>();
}

void GC::Collect() {}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab) {
    Debug::LogError("[Resources] Instantiate called with an empty template");
    return nullptr;
  }
  World& w = World::Get();
  BuildScopes& builds = w.builds();
  builds.Begin(nullptr);
  GameObject* root = nullptr;
  try {
    root = prefab.builder()();
  } catch (const std::exception& e) {
    Debug::LogError(Str("[Resources] Template '", prefab.name(), "' failed to build: ", e.what()));
  }
  builds.End();
  if (!root) return nullptr;
  if (parent) root->transform()->SetParent(parent, false);
  // Inside a builder, or under a parent still being built, the tree activates with the rest.
  bool parentConstructing = parent && ObjectLifecycle::IsConstructing(parent->gameObject());
  if (!builds.building() && !parentConstructing) {
    w.objects().ActivateTree(root);
    builds.ActivateAttached(nullptr);  // what the template hung under live objects
  }
  return root;
}

}  // namespace engine
