/*
 * Composes a frame back to front through one shared painter, then ends the text drawer's frame.
 */
#include "app/desktop/FrameDrawer.h"

#include "app/desktop/Overlays.h"

namespace desktop {

FrameDrawer::FrameDrawer(SDL_Renderer* renderer)
    : painter_(renderer), text_(painter_), world_(painter_), ui_(painter_, text_) {}

void FrameDrawer::Draw() {
  painter_.BeginFrame();
  painter_.SetClip(nullptr);
  // When the world reports false, black replaces the target's old contents.
  if (!world_.Draw()) painter_.Clear(engine::Color::black());
  ui_.Draw();
  DrawGameOverlays(painter_, text_);
  for (auto& o : overlays_) o(painter_, text_);
  text_.EndFrame();
}

}  // namespace desktop
