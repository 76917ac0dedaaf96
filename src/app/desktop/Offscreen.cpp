#include "app/desktop/Offscreen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/io/Texture2D.h"

namespace desktop {

namespace {
// The alpha byte of an RGBA32 pixel read as one 32-bit word.
const std::uint32_t kAlphaMask = [] {
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  std::uint32_t m;
  std::memcpy(&m, bytes, 4);
  return m;
}();
}  // namespace

OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::clamp(width, 1, engine::Texture2D::kMaxDimension)),
      height_(std::clamp(height, 1, engine::Texture2D::kMaxDimension)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    engine::Debug::LogError(engine::Str("[Desktop] no off-screen surface of ", width_, "x", height_, ": ", SDL_GetError()));
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    engine::Debug::LogError(engine::Str("[Desktop] no software renderer: ", SDL_GetError()));
    return;
  }
  drawer_ = std::make_unique<FrameDrawer>(renderer_);
}

OffscreenTarget::~OffscreenTarget() {
  drawer_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<engine::Texture2D> OffscreenTarget::Render() {
  if (!ok()) return nullptr;
  drawer_->Draw();
  SDL_RenderFlush(renderer_);
  // The last frame's texture is filled again when nobody kept it, so a steady run of frames
  // allocates nothing; a frame someone still holds is never written over.
  if (!frame_ || frame_.use_count() > 1) frame_ = std::make_shared<engine::Texture2D>(width_, height_);
  SDL_LockSurface(surface_);
  const auto* src = static_cast<const std::uint8_t*>(surface_->pixels);
  auto& dst = frame_->pixels();
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* out = &dst[static_cast<size_t>(y) * row];
    std::memcpy(out, src + static_cast<size_t>(y) * surface_->pitch, row);
    // The frame is opaque, whatever blending left in the alpha channel (the fourth byte).
    for (size_t i = 0; i < row; i += 4) {
      std::uint32_t px;
      std::memcpy(&px, out + i, 4);
      px |= kAlphaMask;
      std::memcpy(out + i, &px, 4);
    }
  }
  SDL_UnlockSurface(surface_);
  return frame_;
}

}  // namespace desktop
