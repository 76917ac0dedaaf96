/*
 * Draws triangles and rectangles by one of two routes: SDL's renderer, or direct rasterising into
 * a software surface when one is set. The direct route needs pixels it can read, so TextureFor and
 * Adopt keep byte copies, and bySdl_ leads from an SDL handle to the entry holding them. Textures
 * made by TextureFor are owned here, adopted ones stay their maker's. BeginFrame comes before a
 * frame's drawing, as it refreshes the size, resets the blend flag and drops dead textures.
 */
#include "app/desktop/Painter.h"

#include <algorithm>
#include <cstring>

#include "app/desktop/SoftRaster.h"
#include "engine/io/Texture2D.h"

namespace desktop {

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
  if (renderer_) {
    // Blending is the resting state: FillRect and Triangles switch it off for opaque draws and put
    // it back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  }
}

// Adopted textures are left to their maker. This must run while the renderer still exists, because
// destroying a renderer frees its textures too.
Painter::~Painter() {
  for (auto& [key, c] : textures_)
    if (c.texture) SDL_DestroyTexture(c.texture);
}

void Painter::BeginFrame() {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  sdlBlended_ = false;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      // The lookup entry goes first, since it points into the cache entry erased below.
      bySdl_.erase(it->second.texture);
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void Painter::Adopt(SDL_Texture* texture, SDL_Surface* pixels) {
  if (!target_ || !texture || !pixels) return;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  Cached& c = adopted_[texture];
  c.texture = texture;
  c.width = rgba->w;
  c.height = rgba->h;
  c.uploaded.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed width * 4, while the copy is packed
  // tight.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&c.uploaded[static_cast<std::size_t>(y) * rgba->w * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // The pointer stays valid when the map grows, as unordered_map never moves its elements; only
  // erasing the entry ends it.
  bySdl_[texture] = &c;
}

// Acts on adopted textures only. A leftover entry would matter if SDL reused the address for a new
// texture, which would then be drawn with the old pixels.
void Painter::Forget(SDL_Texture* texture) {
  if (adopted_.erase(texture)) bySdl_.erase(texture);
}

SDL_Color Painter::ToSdl(engine::Color c) {
  // Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128. Values outside 0..1 are clamped
  // first.
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool Painter::TakeTarget(RasterTarget& t) {
  if (!target_) return false;
  SDL_RenderFlush(renderer_);
  t.pixels = static_cast<std::uint8_t*>(target_->pixels);
  t.pitch = target_->pitch;
  // The smaller of output and surface, so the rasteriser stays within both. The clip is passed on
  // as set; the rasteriser cuts it to these bounds.
  t.width = std::min(width_, target_->w);
  t.height = std::min(height_, target_->h);
  t.clip = clipped_ ? clip_ : SDL_Rect{0, 0, t.width, t.height};
  return true;
}

// Alpha is forced to 255, so each frame starts opaque. SDL clears the whole target, whatever the
// clip.
void Painter::Clear(engine::Color c) {
  SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, 255);
  SDL_RenderClear(renderer_);
}

bool Painter::Drawable(const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices, bool textured) {
  // Without indices the vertices themselves are taken in threes: 4 vertices alone are refused, 4
  // with 6 indices pass.
  const std::size_t n = indices.empty() ? verts.size() : indices.size();
  if (n % 3 != 0) return false;
  for (int i : indices)
    if (i < 0 || static_cast<std::size_t>(i) >= verts.size()) return false;
  // Phrased as "not inside the range" so that a NaN coordinate is refused as well.
  if (textured)
    for (const SDL_Vertex& v : verts)
      if (!(v.tex_coord.x >= 0 && v.tex_coord.x <= 1 && v.tex_coord.y >= 0 && v.tex_coord.y <= 1)) return false;
  return true;
}

void Painter::Triangles(const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices, SDL_Texture* texture,
                        bool blend) {
  if (verts.empty()) return;
  const Cached* source = nullptr;
  if (target_ && texture) {
    auto it = bySdl_.find(texture);
    // The size test skips entries without a full copy, such as a texture uploaded before the
    // software target was set; those go through SDL.
    if (it != bySdl_.end() &&
        it->second->uploaded.size() == static_cast<std::size_t>(it->second->width) * it->second->height * 4)
      source = it->second;
  }
  // Drawn here when the pixels are at hand (a glyph texture of the text drawer is not): SDL's
  // own queue is run first, so everything lands in the order it was asked for.
  if (target_ && (!texture || source)) {
    if (!Drawable(verts, indices, texture != nullptr)) return;
    RasterTarget t;
    TakeTarget(t);
    RasterTexture tex;
    if (source) {
      tex.pixels = source->uploaded.data();
      tex.pitch = source->width * 4;
      tex.width = source->width;
      tex.height = source->height;
    }
    RasterTriangles(t, verts.data(), static_cast<int>(verts.size()), indices.empty() ? nullptr : indices.data(),
                    static_cast<int>(indices.size()), source ? &tex : nullptr, blend);
    return;
  }
  // Reached on SDL's route only. Once set, the flag holds until the next BeginFrame, and the
  // off-screen target reads it to decide whether alpha needs restoring.
  sdlBlended_ = sdlBlended_ || blend;
  // The blend mode is taken when the draw is queued, so it can be put back right after.
  if (!blend) {
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  }
  SDL_RenderGeometry(renderer_, texture, verts.data(), static_cast<int>(verts.size()),
                     indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
  if (!blend) {
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
}

Painter::Facts Painter::FactsOf(const std::shared_ptr<engine::Texture2D>& texture) const {
  if (!texture) return {};
  auto it = textures_.find(texture.get());
  // The map is keyed by address, which a new texture can inherit from a dead one; comparing the
  // owner tells them apart. Unknown textures get default facts, neither opaque nor uniform, so no
  // shortcut is taken for them.
  if (it == textures_.end() || it->second.source.lock() != texture) return {};
  return it->second.facts;
}

// Goes through SDL even with a software target. Opacity is judged on the rounded byte, so an alpha
// of 0.999 becomes 255 and counts as opaque.
void Painter::FillRect(float x, float y, float w, float h, engine::Color c) {
  if (w <= 0 || h <= 0 || c.a <= 0) return;
  SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_FRect r{x, y, w, h};
  sdlBlended_ = sdlBlended_ || s.a != 255;
  // An opaque fill covers what is there: no blending, the same pixels.
  if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(renderer_, &r);
  if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The rectangle is remembered as well as given to SDL, because the direct rasteriser writes to
// memory where SDL's clipping has no effect.
void Painter::SetClip(const SDL_Rect* rect) {
  SDL_RenderSetClipRect(renderer_, rect);
  // As SDL takes it: a rectangle of negative size turns clipping off.
  clipped_ = rect && rect->w >= 0 && rect->h >= 0;
  if (clipped_) clip_ = *rect;
}

std::uint64_t Painter::Checksum(const engine::Texture2D& t) {
  // A sparse FNV-1a over at most ~64k pixels: enough to notice a capture or a repaint without
  // hashing a full-screen texture every frame.
  const auto& px = t.pixels();
  std::size_t pixels = px.size() / 4;
  // Below 131072 pixels the stride is 1 and every pixel counts; at 1920x1080 it is 31.
  std::size_t stride = std::max<std::size_t>(1, pixels / 65536);
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < pixels; i += stride) {
    std::uint32_t v;
    std::memcpy(&v, &px[i * 4], 4);
    h = (h ^ v) * 1099511628211ull;
  }
  return h;
}

// Returns null for a missing or empty texture, or one whose buffer is shorter than its size
// implies, since the upload and the scans below read width * height * 4 bytes.
SDL_Texture* Painter::TextureFor(const std::shared_ptr<engine::Texture2D>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
  if (texture->pixels().size() < static_cast<std::size_t>(texture->width()) * texture->height() * 4) return nullptr;
  Cached& c = textures_[texture.get()];
  std::uint64_t sum = Checksum(*texture);
  bool sameSource = !c.source.expired() && c.source.lock() == texture;
  // Reuse needs the same owner, size, buffer and checksum; any difference leads to a new upload.
  if (c.texture && sameSource && c.width == texture->width() && c.height == texture->height() &&
      c.data == texture->pixels().data() && c.checksum == sum)
    return c.texture;
  // Only a size change replaces the SDL texture. New pixels of the same size are uploaded into the
  // existing one, so its handle stays the same.
  if (c.texture && (c.width != texture->width() || c.height != texture->height())) {
    bySdl_.erase(c.texture);
    SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
  }
  if (!c.texture) {
    c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                                  texture->height());
    // The entry keeps a null texture, so the next call tries again.
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(c.texture, nullptr, texture->pixels().data(), texture->width() * 4);
  // Keeps the bytes just uploaded, so the direct rasteriser draws what the SDL texture holds even
  // if the source changes later.
  if (target_) {
    const std::size_t bytes = static_cast<std::size_t>(texture->width()) * texture->height() * 4;
    c.uploaded.assign(texture->pixels().begin(), texture->pixels().begin() + static_cast<std::ptrdiff_t>(bytes));
    bySdl_[c.texture] = &c;
  }
  {
    const auto& px = texture->pixels();
    const std::size_t bytes = static_cast<std::size_t>(texture->width()) * texture->height() * 4;
    Facts f;
    f.opaque = true;
    f.uniform = true;
    // Both facts start true and are disproved pixel by pixel; the scan stops once both have
    // failed.
    for (std::size_t i = 0; i < bytes; i += 4) {
      if (px[i + 3] != 255) f.opaque = false;
      if (std::memcmp(&px[i], &px[0], 4) != 0) f.uniform = false;
      if (!f.opaque && !f.uniform) break;
    }
    // The first pixel's colour, which stands for the whole texture only when uniform is true.
    f.colour = {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
    c.facts = f;
  }
  // Recorded after the upload, as the state the next call compares against.
  c.source = texture;
  c.width = texture->width();
  c.height = texture->height();
  c.data = texture->pixels().data();
  c.checksum = sum;
  return c.texture;
}

}  // namespace desktop
