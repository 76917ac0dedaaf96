/*
 * Builds a graphic's mesh on request and decides whether it is drawn, with what alpha, and whether
 * a point hits it. Canvases are looked up through the parents at each call, so the answers follow
 * an object moved in the hierarchy.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  // Overwrites the result on the way up, so among nested canvases the one nearest the root wins.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
  vh.AddVert({r.x, r.y, 0}, color, {0, 0});
  vh.AddVert({r.x, r.y + r.height, 0}, color, {0, 1});
  vh.AddVert({r.x + r.width, r.y + r.height, 0}, color, {1, 1});
  vh.AddVert({r.x + r.width, r.y, 0}, color, {1, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

const VertexHelper& Graphic::GetMesh() {
  // The helper is reused, so a reference returned earlier shows the new contents after this call.
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  for (BaseMeshEffect* e : gameObject()->GetComponents<BaseMeshEffect>()) e->ModifyMesh(mesh_);
  return mesh_;
}

Color Graphic::drawColor() const {
  Color c = color;
  c.a *= CanvasGroup::AlphaAt(gameObject());
  return c;
}

bool Graphic::IsDrawn() const {
  if (!isActiveAndEnabled()) return false;
  // One disabled canvas anywhere above hides the graphic, even when a nearer one is enabled.
  for (Transform* t = transform(); t; t = t->parent())
    for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
      if (!c->enabled()) return false;
  return canvas() != nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  auto* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
