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
  frame_ = std::make_shared<engine::Texture2D>(width_, height_);
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(frame_->pixels().data(), width_, height_, 32, width_ * 4,
                                                SDL_PIXELFORMAT_RGBA32);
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
  drawer_->painter().SetSoftwareTarget(surface_);
}

OffscreenTarget::~OffscreenTarget() {
  drawer_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<engine::Texture2D> OffscreenTarget::Render() {
  if (!ok()) return nullptr;
  // The last frame's texture is drawn over again when nobody kept it, so a steady run of
  // frames allocates and copies nothing; a frame someone still holds is never written over.
  // The surface borrows the texture's memory (SDL reads `pixels` at every draw), pointed at
  // again each time in case a caller resized the texture it let go.
  const std::size_t bytes = static_cast<std::size_t>(width_) * height_ * 4;
  if (frame_.use_count() > 1 || frame_->width() != width_ || frame_->height() != height_ ||
      frame_->pixels().size() != bytes)
    frame_ = std::make_shared<engine::Texture2D>(width_, height_);
  surface_->pixels = frame_->pixels().data();
  drawer_->Draw();
  SDL_RenderFlush(renderer_);
  // The frame is opaque, whatever SDL's blending left in the alpha channel (the fourth byte);
  // a frame drawn by the painter alone is opaque already.
  if (!drawer_->painter().SdlBlendedThisFrame()) return frame_;
  using Word [[gnu::may_alias]] = std::uint32_t;
  auto* out = reinterpret_cast<Word*>(frame_->pixels().data());
  const std::uint32_t alpha = kAlphaMask;  // a local, which the pixel words cannot alias
  for (std::size_t i = 0; i < bytes / 4; ++i) out[i] |= alpha;
  return frame_;
}

}  // namespace desktop
