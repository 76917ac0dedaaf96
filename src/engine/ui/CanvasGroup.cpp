#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Calls fn for every enabled group from `go` upward, stopping after one that ignores its
// parents. fn returns false to stop early.
template <class F>
void ForEachGroup(const GameObject* go, F fn) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(g)) return;
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject* go) {
  float a = 1.0f;
  ForEachGroup(go, [&](CanvasGroup* g) {
    a *= g->alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup* g) {
    if (!g->interactable) ok = false;
    return ok;
  });
  return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup* g) {
    if (!g->blocksRaycasts) ok = false;
    return ok;
  });
  return ok;
}

}  // namespace engine
