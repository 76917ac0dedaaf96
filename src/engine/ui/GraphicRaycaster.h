// GraphicRaycaster: lets the graphics of its canvas be hit by presses. A canvas without an
// enabled raycaster is drawn but cannot be pressed, and does not block what lies beneath.
// Graphics of a nested canvas need that canvas's own raycaster.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;
class GameObject;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Graphic* graphic = nullptr;
  int sortingOrder = 0;  // of the graphic's canvas
  int depth = 0;         // draw order within the root canvas: higher draws on top
  int rootIndex = 0;     // creation order of the root canvas, for equal sorting orders
};

class GraphicRaycaster : public Component {
 public:
  // Hits of this raycaster's canvas at a screen point, in no particular order.
  void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
};

}  // namespace engine
