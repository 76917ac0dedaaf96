/*
 * Places the active children in centred rows and can fit its own height to them.
 */
#include "game/flow/store/CardGrid.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void CardGrid::LateUpdate() { Arrange(); }

void CardGrid::Arrange() {
  engine::Transform* self = transform();
  // A column count of zero or less becomes 1, as it divides below.
  const int perRow = columns > 0 ? columns : 1;
  const float rowWidth = perRow * cellSize.x + (perRow - 1) * spacing.x;
  int placed = 0;
  for (int i = 0; i < self->childCount(); ++i) {
    engine::Transform* child = self->GetChild(i);
    if (!child || !child->gameObject()->activeSelf()) continue;
    auto* rect = dynamic_cast<engine::RectTransform*>(child);
    if (!rect) continue;
    const int row = placed / perRow, column = placed % perRow;
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(cellSize);
    // With the default sizes a row is 1620 wide, so columns sit at x -550, 0 and 550, and rows at
    // y -150, -480 and so on.
    rect->SetAnchoredPosition({-rowWidth / 2 + cellSize.x / 2 + column * (cellSize.x + spacing.x),
                               -cellSize.y / 2 - row * (cellSize.y + spacing.y)});
    ++placed;
  }
  if (!fitHeight) return;
  auto* own = dynamic_cast<engine::RectTransform*>(self);
  if (!own) return;
  // Rounds up: 4 cards in 3 columns need 2 rows, 630 high.
  const int rows = (placed + perRow - 1) / perRow;
  const float height = rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0;
  own->SetSizeDelta({own->sizeDelta().x, height});
}
