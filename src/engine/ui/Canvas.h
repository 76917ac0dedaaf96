// Canvas: the root of a UI tree drawn over the screen. Layout uses a 1920x1080 reference canvas
// scaled to the real screen (matching width and height half and half, so a wider or taller
// screen keeps proportions close to the reference). Canvas units map to screen pixels by
// `scaleFactor()`; screen points have their origin at the bottom-left, like Input.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Root canvases draw in ascending sorting order; within one, later siblings draw on top.
  int sortingOrder = 0;
  // A nested canvas with this set sorts by its own sortingOrder.
  bool overrideSorting = false;
  Vector2 referenceResolution{kReferenceWidth, kReferenceHeight};
  // 0 matches the screen width, 1 its height, 0.5 both equally (in log space).
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit for the current Screen size.
  float scaleFactor() const;
  // Size of the canvas in canvas units (1920x1080 on a 1920x1080 screen).
  Vector2 size() const;
  // True when no canvas sits above this one.
  bool isRootCanvas() const;
  // The top-most canvas above (or this one).
  Canvas* rootCanvas() const;
  // Sorting order used when stacking canvases: own when root or overriding, else the parent's.
  int effectiveSortingOrder() const;

  // Between canvas space (origin at the canvas centre, y up) and screen pixels.
  Vector2 CanvasToScreen(Vector2 p) const;
  Vector2 ScreenToCanvas(Vector2 s) const;
};

}  // namespace engine
