// Off-screen frames: the same drawing code as the window, into a memory surface through SDL's
// software renderer. Needs no display, so headless runs and tests can see real frames.
#pragma once

#include <SDL.h>

#include <memory>

#include "app/desktop/FrameDrawer.h"

namespace engine {
class Texture2D;
}

namespace desktop {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return drawer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  FrameDrawer& drawer() { return *drawer_; }

  // Draws the current frame and returns it as an RGBA texture (top row first). The texture is
  // the previous call's when the caller let that go, else a new one. The frame is drawn
  // straight into the texture's pixels: the surface the renderer draws on is that memory.
  std::shared_ptr<engine::Texture2D> Render();

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameDrawer> drawer_;
  std::shared_ptr<engine::Texture2D> frame_;
};

}  // namespace desktop
