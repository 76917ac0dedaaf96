// FrameDrawer: one whole frame on one SDL renderer, in the order the player sees it: the
// active camera's view of the world, the UI canvases over it, then the front end's overlays
// (toasts, a full-screen ad, the key help). The window and the off-screen capture each own one,
// so both draw with the same code.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "app/desktop/Painter.h"
#include "app/desktop/TextDrawer.h"
#include "app/desktop/UiDrawer.h"
#include "app/desktop/WorldDrawer.h"

namespace desktop {

class FrameDrawer {
 public:
  explicit FrameDrawer(SDL_Renderer* renderer);

  // Draws the current state of the running engine (does not present).
  void Draw();

  Painter& painter() { return painter_; }
  TextDrawer& text() { return text_; }

  // Drawn last, over the UI, in the order added.
  using Overlay = std::function<void(Painter&, TextDrawer&)>;
  void AddOverlay(Overlay o) { overlays_.push_back(std::move(o)); }

 private:
  Painter painter_;
  TextDrawer text_;
  WorldDrawer world_;
  UiDrawer ui_;
  std::vector<Overlay> overlays_;
};

}  // namespace desktop
