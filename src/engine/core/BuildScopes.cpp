/*
 * Keeps a stack of running builds, with null for a template, and a list of built objects hung
 * under live ones. End needs an earlier Begin. ActivateAttached or DiscardAttached later takes out
 * the entries of one target.
 */
#include "engine/core/BuildScopes.h"

#include <algorithm>

#include "engine/core/DestroyQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/World.h"

namespace engine {

void BuildScopes::Begin(Scene* target) { targets_.push_back(target); }
void BuildScopes::End() { targets_.pop_back(); }

Scene* BuildScopes::innermostScene() const {
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

bool BuildScopes::IsBuilding(const Scene* scene) const {
  return scene && std::find(targets_.begin(), targets_.end(), scene) != targets_.end();
}

void BuildScopes::NoteAttached(GameObject* go) {
  // front() is the outermost scope: with the stack [A, null] the object waits for A, not for the
  // inner template.
  attached_.push_back({Ref<GameObject>(go), targets_.empty() ? nullptr : targets_.front()});
}

void BuildScopes::ActivateAttached(const Scene* target) {
  std::vector<GameObject*> due;
  std::vector<Attached> keep;
  for (auto& a : attached_) {
    if (!a.go) continue;
    if (a.target == target) due.push_back(a.go.get());
    else keep.push_back(a);
  }
  // Stored before any tree activates, so an object noted during activation joins the new list.
  attached_ = std::move(keep);
  for (GameObject* go : due) {
    Transform* p = go->transform()->parent();
    // Checked only now, since activating an earlier entry may change a later one.
    if (go->IsAlive() && ObjectLifecycle::IsConstructing(go) && p && !ObjectLifecycle::IsConstructing(p->gameObject()))
      world_.objects().ActivateTree(go);
  }
}

void BuildScopes::DiscardAttached(const Scene* target) {
  std::vector<Attached> keep;
  for (auto& a : attached_) {
    if (!a.go) continue;
    if (a.target == target) world_.destroys().Mark(a.go.get());
    else keep.push_back(a);
  }
  attached_ = std::move(keep);
}

}  // namespace engine
