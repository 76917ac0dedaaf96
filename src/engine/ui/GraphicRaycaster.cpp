#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {
Canvas* NearestCanvas(const Transform* t) {
  for (; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}
}  // namespace

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) const {
  if (!isActiveAndEnabled()) return;
  Canvas* own = GetComponent<Canvas>();
  if (!own || !own->enabled()) return;
  Canvas* root = own->rootCanvas();
  // Depth is counted over the whole root canvas, so nested canvases stack by draw order.
  int depth = 0;
  for (Graphic* g : root->gameObject()->GetComponentsInChildren<Graphic>()) {
    ++depth;
    if (NearestCanvas(g->transform()) != own) continue;
    if (!g->raycastTarget || !g->IsDrawn()) continue;
    if (!CanvasGroup::BlocksRaycastsAt(g->gameObject())) continue;
    if (!g->Raycast(screenPoint)) continue;
    // Content a scroll view has moved out of its viewport is not drawn there.
    if (ScrollRect::HidingViewAt(g->transform(), screenPoint)) continue;
    out.push_back({Ref<GameObject>(g->gameObject()), g, own->effectiveSortingOrder(), depth});
  }
}

}  // namespace engine
