#include "engine/core/Resources.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/BuildScopes.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::map<std::string, TemplateBuilder>& Registry() {
  static std::map<std::string, TemplateBuilder> r;
  return r;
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

void Resources::Register(const std::string& name, TemplateBuilder builder) { Registry()[name] = std::move(builder); }
bool Resources::IsRegistered(const std::string& name) { return Registry().count(name) > 0; }

Prefab Resources::Load(const std::string& name) {
  auto it = Registry().find(name);
  if (it == Registry().end()) return {};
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
