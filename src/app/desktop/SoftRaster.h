// SoftRaster: coloured and textured triangles drawn straight into the pixels of a 32-bit RGBA
// surface (SDL_PIXELFORMAT_RGBA32), for the off-screen target.
//
// It keeps the rules of SDL's software renderer, so a face covers the pixels it did there and
// has the colours it had: vertices fall on whole pixels (truncated towards zero), a pixel is
// covered when its centre is inside (top-left rule on the edges), vertex colours and texel
// positions blend across the face by integer weights rounded down (texels nearest, no
// filtering), a texel is tinted by the vertex colour, and a blended face is mixed into what
// is there as SDL mixes it. What differs is the cost: each row walks only its covered span
// (SDL walks the whole bounding box), colours and texel positions step along the span with a
// remainder instead of 64-bit divisions per pixel, and plain-colour blending happens in place
// instead of through a temporary surface made and freed per triangle. Edge values are 64-bit,
// so a face whose corners project far off screen (close to the near plane) is drawn whole.
// The target is an opaque picture: every pixel written gets alpha 255 (SDL leaves what its
// blend works out there; the colours never depend on it), so the frame needs no pass to make
// it opaque afterwards.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace desktop {

struct RasterTarget {
  std::uint8_t* pixels = nullptr;  // RGBA bytes, top row first
  int pitch = 0;                   // bytes per row
  int width = 0, height = 0;
  SDL_Rect clip{0, 0, 0, 0};  // drawing stays inside it (and inside the target)
};

// An RGBA32 image to sample (top row first).
struct RasterTexture {
  const std::uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes per row
  int width = 0, height = 0;
};

// Draws triangles given by `indices` (null: consecutive triples of `verts`) in order, textured
// when `texture` is given (tex_coord 0..1 across it). `blend` mixes each pixel by its alpha;
// otherwise the colours are written as they are. The caller checks what SDL refuses
// (indices or texture coordinates out of range); here such a triangle is skipped or clamped.
void RasterTriangles(const RasterTarget& target, const SDL_Vertex* verts, int vertexCount, const int* indices,
                     int indexCount, const RasterTexture* texture, bool blend);

}  // namespace desktop
