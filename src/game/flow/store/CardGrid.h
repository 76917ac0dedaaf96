// Lays the active children of its object out in rows, in sibling order from the top-left,
// every frame before drawing: the store's cards come and go with the pool, and the first child
// (the catalogue's last record) takes the first place.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CardGrid : public engine::Component {
 public:
  engine::Vector2 cellSize{520, 300};  // canvas units
  engine::Vector2 spacing{30, 30};
  int columns = 3;
  // Sets the grid's own height to its rows, so the scroll view it sits in knows how far the
  // cards run (the grid is then anchored to its parent's top, its pivot at its top edge).
  bool fitHeight = false;

  void LateUpdate() override;
  // Places the children now (LateUpdate does the same each frame).
  void Arrange();
};
