// The off-screen rasteriser against SDL's own software renderer: the same triangles drawn by
// both over the same patterned picture must give the same bytes, pixel for pixel (coverage,
// the fill rule on shared edges, colour and texel interpolation, tinting, both blends, clips).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/desktop/SoftRaster.h"

using desktop::RasterTarget;
using desktop::RasterTexture;
using desktop::RasterTriangles;

namespace {

constexpr int kW = 96, kH = 64;
constexpr int kTexW = 7, kTexH = 5;

// A background with every channel varying, alpha included, so a blend that reads the wrong
// byte or rounds the other way shows.
std::vector<std::uint8_t> Background() {
  std::vector<std::uint8_t> px(kW * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &px[(y * kW + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 5 + y);
      p[1] = static_cast<std::uint8_t>(y * 7 + 3);
      p[2] = static_cast<std::uint8_t>(200 - x - y);
      p[3] = static_cast<std::uint8_t>(128 + x + y);
    }
  return px;
}

// Texels with varied colour and alpha (some fully clear, some opaque).
std::vector<std::uint8_t> TexturePixels() {
  std::vector<std::uint8_t> px(kTexW * kTexH * 4);
  for (int i = 0; i < kTexW * kTexH; ++i) {
    px[i * 4 + 0] = static_cast<std::uint8_t>(i * 37);
    px[i * 4 + 1] = static_cast<std::uint8_t>(255 - i * 11);
    px[i * 4 + 2] = static_cast<std::uint8_t>(i * 73 + 5);
    px[i * 4 + 3] = static_cast<std::uint8_t>(i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : i * 29);
  }
  return px;
}

struct Draw {
  std::vector<SDL_Vertex> verts;
  bool textured = false;
  bool blend = false;
  const SDL_Rect* clip = nullptr;
  std::vector<int> indices;  // given: one call with them, as the painter makes it
};

// What SDL's software renderer draws: one call per triangle, so nothing is taken for a
// rectangle.
std::vector<std::uint8_t> BySdl(const std::vector<Draw>& draws) {
  std::vector<std::uint8_t> px = Background();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  std::vector<std::uint8_t> texels = TexturePixels();
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTexW, kTexH);
  SDL_UpdateTexture(tex, nullptr, texels.data(), kTexW * 4);
  for (const Draw& d : draws) {
    SDL_RenderSetClipRect(r, d.clip);
    SDL_BlendMode mode = d.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetRenderDrawBlendMode(r, mode);
    if (!d.indices.empty())
      SDL_RenderGeometry(r, d.textured ? tex : nullptr, d.verts.data(), static_cast<int>(d.verts.size()),
                         d.indices.data(), static_cast<int>(d.indices.size()));
    else
      for (std::size_t i = 0; i + 2 < d.verts.size(); i += 3)
        SDL_RenderGeometry(r, d.textured ? tex : nullptr, &d.verts[i], 3, nullptr, 0);
  }
  SDL_RenderFlush(r);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  return px;
}

std::vector<std::uint8_t> Ours(const std::vector<Draw>& draws) {
  std::vector<std::uint8_t> px = Background();
  std::vector<std::uint8_t> texels = TexturePixels();
  RasterTexture tex{texels.data(), kTexW * 4, kTexW, kTexH};
  for (const Draw& d : draws) {
    RasterTarget t{px.data(), kW * 4, kW, kH, d.clip ? *d.clip : SDL_Rect{0, 0, kW, kH}};
    RasterTriangles(t, d.verts.data(), static_cast<int>(d.verts.size()), d.indices.empty() ? nullptr : d.indices.data(),
                    static_cast<int>(d.indices.size()), d.textured ? &tex : nullptr, d.blend);
  }
  return px;
}

// The first pixel whose colour differs, described, or empty when all match. Alpha is left
// out: ours keeps the picture opaque where SDL's blend lowers it (see OpaqueStaysOpaque).
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  for (int i = 0; i < kW * kH; ++i)
    for (int k = 0; k < 3; ++k)
      if (a[i * 4 + k] != b[i * 4 + k])
        return "pixel " + std::to_string(i % kW) + "," + std::to_string(i / kW) + " byte " + std::to_string(k) +
               ": SDL " + std::to_string(a[i * 4 + k]) + ", ours " + std::to_string(b[i * 4 + k]);
  return {};
}

SDL_Vertex V(float x, float y, SDL_Color c = {255, 255, 255, 255}, float u = 0, float v = 0) {
  return SDL_Vertex{{x, y}, c, {u, v}};
}

constexpr SDL_Color kRed{220, 30, 40, 255}, kGreen{20, 200, 60, 255}, kBlue{30, 40, 230, 255};
constexpr SDL_Color kHalf{250, 120, 10, 128}, kFaint{10, 240, 250, 37};

struct Case {
  const char* name;
  std::vector<Draw> draws;
};

const SDL_Rect kClip{20, 10, 37, 29};
const SDL_Rect kEmptyClip{30, 30, 0, 0};

std::vector<Case> NamedCases() {
  return {
      {"clockwise, one colour", {{{V(10, 5, kRed), V(80, 20, kRed), V(30, 60, kRed)}}}},
      {"counter-clockwise, one colour", {{{V(10, 5, kRed), V(30, 60, kRed), V(80, 20, kRed)}}}},
      {"a quad's two halves share their diagonal once",
       {{{V(10, 10, kHalf), V(70, 12, kHalf), V(68, 50, kHalf), V(10, 10, kHalf), V(68, 50, kHalf), V(12, 48, kHalf)},
         false,
         true}}},
      {"flat top and bottom edges", {{{V(10, 10, kGreen), V(60, 10, kGreen), V(35, 40, kGreen), V(35, 40, kBlue),
                                        V(60, 40, kBlue), V(10, 40, kBlue)}}}},
      {"colours across the face", {{{V(3, 2, kRed), V(90, 30, kGreen), V(20, 62, kBlue)}}}},
      {"translucent, one colour", {{{V(5, 5, kHalf), V(90, 10, kHalf), V(40, 60, kHalf)}, false, true}}},
      {"alpha across the face (the fog pass)",
       {{{V(5, 5, {200, 210, 220, 0}), V(90, 10, {200, 210, 220, 255}), V(40, 60, {200, 210, 220, 90})}, false, true}}},
      {"colour and alpha across the face", {{{V(2, 60, kHalf), V(50, 1, kFaint), V(94, 50, kBlue)}, false, true}}},
      {"fractional and negative corners",
       {{{V(-0.5f, -3.7f, kRed), V(40.9f, 0.2f, kGreen), V(20.5f, 30.99f, kBlue)}}}},
      {"mostly off the surface", {{{V(-200, -50, kRed), V(300, 10, kGreen), V(50, 500, kBlue)}}}},
      {"a sliver", {{{V(0, 0, kRed), V(95, 63, kRed), V(96, 62, kRed)}}}},
      {"tiny", {{{V(40, 40, kRed), V(41, 40, kRed), V(40, 41, kRed)}}}},
      {"degenerate", {{{V(10, 10, kRed), V(20, 20, kRed), V(30, 30, kRed)}}}},
      {"clipped", {{{V(3, 2, kRed), V(90, 30, kGreen), V(20, 62, kBlue)}, false, false, &kClip}}},
      {"clipped and blended", {{{V(3, 2, kHalf), V(90, 30, kFaint), V(20, 62, kBlue)}, false, true, &kClip}}},
      {"an empty clip", {{{V(3, 2, kRed), V(90, 30, kGreen), V(20, 62, kBlue)}, false, false, &kEmptyClip}}},
      {"textured", {{{V(5, 5, {255, 255, 255, 255}, 0, 0), V(90, 8, {255, 255, 255, 255}, 1, 0),
                      V(10, 60, {255, 255, 255, 255}, 0, 1)},
                     true}}},
      {"textured and tinted", {{{V(5, 5, kRed, 0, 0), V(90, 8, kRed, 1, 0.3f), V(10, 60, kRed, 0.2f, 1)}, true}}},
      {"textured, tint across the face",
       {{{V(5, 5, kRed, 0, 0), V(90, 8, kGreen, 1, 0.3f), V(10, 60, kBlue, 0.2f, 1)}, true}}},
      {"textured and blended", {{{V(5, 5, kHalf, 0, 0), V(90, 8, kFaint, 1, 1), V(10, 60, kGreen, 0, 1)}, true, true}}},
      {"textured, one texel", {{{V(5, 5, kGreen, 0.5f, 0.5f), V(90, 8, kGreen, 0.5f, 0.5f),
                                 V(10, 60, kGreen, 0.5f, 0.5f)},
                                true,
                                true}}},
      {"a label's quad, texels one to one",
       {{{V(10.4f, 20.7f, {255, 255, 255, 200}, 0, 1), V(10.4f, 15.7f, {255, 255, 255, 200}, 0, 0),
          V(17.4f, 15.7f, {255, 255, 255, 200}, 1, 0), V(17.4f, 20.7f, {255, 255, 255, 200}, 1, 1)},
         true,
         true,
         nullptr,
         {0, 1, 2, 2, 3, 0}}}},
      {"a label's quad, scaled up",
       {{{V(10, 60, {250, 200, 255, 255}, 0, 1), V(10, 2, {250, 200, 255, 255}, 0, 0),
          V(90, 2, {250, 200, 255, 255}, 1, 0), V(90, 60, {250, 200, 255, 255}, 1, 1)},
         true,
         true,
         nullptr,
         {0, 1, 2, 2, 3, 0}}}},
      {"a plain quad in one call",
       {{{V(10.5f, 60.2f, kHalf), V(10.5f, 2.7f, kHalf), V(90.9f, 2.7f, kHalf), V(90.9f, 60.2f, kHalf)},
         false,
         true,
         nullptr,
         {0, 1, 2, 2, 3, 0}}}},
      {"textured, clipped", {{{V(5, 5, kRed, 0, 0), V(90, 8, kRed, 1, 0.3f), V(10, 60, kRed, 0.2f, 1)}, true, false, &kClip}}},
  };
}

// Triangles of every kind at random (fixed seed): corners on and off the surface, fractions,
// colours and alphas, both windings.
std::vector<Case> RandomCases() {
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> px(-20, kW + 20), py(-20, kH + 20), uv(0, 1);
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
  std::vector<Case> out;
  for (int n = 0; n < 150; ++n) {
    Draw d;
    const int k = kind(rng);
    d.textured = k >= 2;
    d.blend = k % 2 == 1;
    const bool oneColour = n % 3 == 0;
    SDL_Color c{static_cast<Uint8>(byte(rng)), static_cast<Uint8>(byte(rng)), static_cast<Uint8>(byte(rng)),
                static_cast<Uint8>(n % 4 == 0 ? 255 : byte(rng))};
    for (int i = 0; i < 3; ++i) {
      if (!oneColour)
        c = {static_cast<Uint8>(byte(rng)), static_cast<Uint8>(byte(rng)), static_cast<Uint8>(byte(rng)),
             static_cast<Uint8>(byte(rng))};
      d.verts.push_back(V(px(rng), py(rng), c, uv(rng), uv(rng)));
    }
    out.push_back({"random", {d}});
  }
  return out;
}

TEST(SoftRaster, DrawsWhatSdlsSoftwareRendererDraws) {
  for (const Case& c : NamedCases()) EXPECT_EQ(FirstDifference(BySdl(c.draws), Ours(c.draws)), "") << c.name;
  int n = 0;
  for (const Case& c : RandomCases()) {
    EXPECT_EQ(FirstDifference(BySdl(c.draws), Ours(c.draws)), "") << "random triangle " << n;
    ++n;
  }
}

// Every kind of draw over an opaque picture leaves it opaque, translucent ones included.
TEST(SoftRaster, OpaqueStaysOpaque) {
  std::vector<std::uint8_t> px = Background();
  for (int i = 0; i < kW * kH; ++i) px[i * 4 + 3] = 255;
  std::vector<std::uint8_t> texels = TexturePixels();
  RasterTexture tex{texels.data(), kTexW * 4, kTexW, kTexH};
  RasterTarget t{px.data(), kW * 4, kW, kH, {0, 0, kW, kH}};
  for (const Case& c : NamedCases())
    for (const Draw& d : c.draws)
      RasterTriangles(t, d.verts.data(), static_cast<int>(d.verts.size()), d.indices.empty() ? nullptr : d.indices.data(),
                      static_cast<int>(d.indices.size()), d.textured ? &tex : nullptr, d.blend);
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(px[i * 4 + 3], 255) << "pixel " << i % kW << "," << i / kW;
}

// Corners far outside the picture (a face reaching past the camera's side, close to the near
// plane) still cover it whole and only where they should: halfway down, exactly.
TEST(SoftRaster, FacesWithFarCornersAreDrawnWhole) {
  std::vector<std::uint8_t> px(kW * kH * 4, 0);
  RasterTarget t{px.data(), kW * 4, kW, kH, {0, 0, kW, kH}};
  const SDL_Color c = kGreen;
  std::vector<SDL_Vertex> quad{V(-4e6f, -4e6f, c), V(4e6f, -4e6f, c), V(4e6f, 32, c),
                               V(-4e6f, -4e6f, c), V(4e6f, 32, c),    V(-4e6f, 32, c)};
  RasterTriangles(t, quad.data(), 6, nullptr, 0, nullptr, false);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint8_t* p = &px[(y * kW + x) * 4];
      ASSERT_EQ(p[1], y < 32 ? c.g : 0) << x << "," << y;
    }
}

TEST(SoftRaster, IndexedTrianglesAndBadInput) {
  std::vector<std::uint8_t> px(kW * kH * 4, 0);
  RasterTarget t{px.data(), kW * 4, kW, kH, {0, 0, kW, kH}};
  std::vector<SDL_Vertex> verts{V(0, 0, kRed), V(kW, 0, kRed), V(kW, kH, kRed), V(0, kH, kRed),
                                V(NAN, 5, kBlue), V(5, 5, kBlue), V(5, 40, kBlue)};
  // Two triangles by index cover the picture; one with an index out of range and one with a
  // corner that is not a number are skipped, not read past the end or drawn at random.
  std::vector<int> idx{0, 1, 2, 0, 2, 3, 0, 1, 99, 4, 5, 6};
  RasterTriangles(t, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()), nullptr,
                  false);
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(px[i * 4], kRed.r) << i;
}

}  // namespace
