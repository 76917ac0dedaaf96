// Painter: the drawing surface of one SDL renderer (a window's or an off-screen software one).
// Everything the front end draws goes through it as coloured, optionally textured triangles,
// so the window and the off-screen capture draw the same pixels.
//
// Coordinates here are the renderer's output pixels with the origin at the top-left (SDL's
// convention); the engine's screen points (origin bottom-left) are flipped by the callers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Texture2D;
}

namespace desktop {

struct RasterTarget;

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // Output size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }

  // Called once per drawn frame: reads the output size, drops textures nothing holds anymore.
  void BeginFrame();

  // The RGBA32 surface a software renderer draws into (null: none). With it, triangles are
  // drawn by our own rasteriser straight into its pixels, by the same rules (see SoftRaster.h).
  void SetSoftwareTarget(SDL_Surface* surface) { target_ = surface; }
  // Whether SDL blended anything this frame (which can leave alpha below 255 behind; our own
  // drawing keeps the target opaque).
  bool SdlBlendedThisFrame() const { return sdlBlended_; }

  void Clear(engine::Color c);
  // Triangles in output pixels; `texture` may be null (plain colours). `blend` false draws
  // them over what is there (for opaque faces: the same pixels, for less work).
  void Triangles(const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices,
                 SDL_Texture* texture = nullptr, bool blend = true);
  // An axis-aligned rectangle in output pixels (top-left origin).
  void FillRect(float x, float y, float w, float h, engine::Color c);
  // Limits drawing to a rectangle (null: the whole output).
  void SetClip(const SDL_Rect* rect);

  // A texture made elsewhere (the text drawer's labels) from `pixels`: with a software target
  // the painter keeps a copy, so it can draw the texture itself. Forget it before destroying it.
  void Adopt(SDL_Texture* texture, SDL_Surface* pixels);
  void Forget(SDL_Texture* texture);

  // The SDL texture showing `texture`, uploaded on first use and again when its pixels change.
  SDL_Texture* TextureFor(const std::shared_ptr<engine::Texture2D>& texture);

  // What TextureFor last uploaded of `texture`: whether every pixel is opaque, and whether all
  // pixels are one colour (`colour`), which a drawer may then draw as a plain colour.
  struct Facts {
    bool opaque = false;
    bool uniform = false;
    engine::Color colour;
  };
  Facts FactsOf(const std::shared_ptr<engine::Texture2D>& texture) const;

  static SDL_Color ToSdl(engine::Color c);

 private:
  struct Cached {
    std::weak_ptr<engine::Texture2D> source;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    const void* data = nullptr;
    std::uint64_t checksum = 0;
    Facts facts;
    std::vector<std::uint8_t> uploaded;  // with a software target: the pixels as last uploaded
  };
  static std::uint64_t Checksum(const engine::Texture2D& t);
  // Whether SDL would draw this call at all (it refuses the whole call for an index out of
  // range or a texture coordinate outside 0..1).
  static bool Drawable(const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices, bool textured);
  // The software target, with SDL's queue run so far (null: none).
  bool TakeTarget(RasterTarget& out);

  SDL_Renderer* renderer_;
  SDL_Surface* target_ = nullptr;
  SDL_Rect clip_{0, 0, 0, 0};
  bool clipped_ = false;
  bool sdlBlended_ = false;
  int width_ = 0, height_ = 0;
  std::unordered_map<const engine::Texture2D*, Cached> textures_;
  std::unordered_map<const SDL_Texture*, const Cached*> bySdl_;
  std::unordered_map<const SDL_Texture*, Cached> adopted_;
};

}  // namespace desktop
