#include "app/desktop/SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace desktop {

namespace {

using i64 = std::int64_t;
// A whole pixel of the byte buffer, read and written as one word.
using Word [[gnu::may_alias]] = std::uint32_t;

// Positions are kept in half pixels, so pixel centres fall on odd whole numbers. Corners
// beyond 2^24 pixels are pulled in to keep every product below in 64 bits.
constexpr float kMaxCoord = 16777216.0f;

struct Pt {
  i64 x, y;
};

bool ToPoint(SDL_FPoint p, Pt& out) {
  if (!(std::fabs(p.x) < 1e30f) || !(std::fabs(p.y) < 1e30f)) return false;  // also NaN
  // Truncated towards zero, as SDL's software renderer places a vertex.
  out.x = static_cast<i64>(std::clamp(p.x, -kMaxCoord, kMaxCoord)) * 2;
  out.y = static_cast<i64>(std::clamp(p.y, -kMaxCoord, kMaxCoord)) * 2;
  return true;
}

i64 Cross(Pt a, Pt b, i64 cx, i64 cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

bool IsTopLeft(Pt a, Pt b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

i64 FloorDiv(i64 n, i64 d) {  // d > 0
  i64 q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
i64 CeilDiv(i64 n, i64 d) { return -FloorDiv(-n, d); }

std::uint32_t Pack(unsigned r, unsigned g, unsigned b, unsigned a) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
  std::uint32_t v;
  std::memcpy(&v, bytes, 4);
  return v;
}

// One pixel of colour (r, g, b, a) mixed over `dst` as SDL's alpha blit between two RGBA
// surfaces does it (products divided by 256): a transparent pixel leaves the target alone, an
// opaque one replaces it. The target stays opaque.
inline void BlendPixel(std::uint8_t* dst, unsigned r, unsigned g, unsigned b, unsigned a) {
  if (a == 0) return;
  if (a == 255) {
    dst[0] = static_cast<std::uint8_t>(r);
    dst[1] = static_cast<std::uint8_t>(g);
    dst[2] = static_cast<std::uint8_t>(b);
    dst[3] = 255;
    return;
  }
  const unsigned inv = 255 - a;
  dst[0] = static_cast<std::uint8_t>(((r * a) >> 8) + ((dst[0] * inv) >> 8));
  dst[1] = static_cast<std::uint8_t>(((g * a) >> 8) + ((dst[1] * inv) >> 8));
  dst[2] = static_cast<std::uint8_t>(((b * a) >> 8) + ((dst[2] * inv) >> 8));
  dst[3] = 255;
}

// A colour channel along a span: value = floor(n / area), stepped by a whole part and a
// remainder, which is exactly what dividing at every pixel gives.
struct Channel {
  i64 q = 0, r = 0, dq = 0, dr = 0;
  void Start(i64 numerator, i64 step, i64 area) {
    q = numerator / area;  // numerator >= 0 inside the face
    r = numerator - q * area;
    dq = FloorDiv(step, area);
    dr = step - dq * area;
  }
  void Next(i64 area) {
    q += dq;
    r += dr;
    if (r >= area) {
      r -= area;
      ++q;
    }
  }
};

// One triangle's edges, ready to walk: edge i lies opposite corner i, and its value at a
// pixel centre is corner i's weight times the area, positive inside for either winding.
struct Edges {
  i64 area = 0;
  i64 stepX[3], stepY[3], atOrigin[3], need[3];
  i64 x0, x1, y0, y1;  // the rows and columns to look at: the corners' box, within the clip
};

bool Prepare(const RasterTarget& t, const Pt (&d)[3], Edges& e) {
  i64 area = Cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return false;
  const bool clockwise = area > 0;
  e.area = clockwise ? area : -area;
  const i64 minX = std::min({d[0].x, d[1].x, d[2].x}) / 2, maxX = std::max({d[0].x, d[1].x, d[2].x}) / 2;
  const i64 minY = std::min({d[0].y, d[1].y, d[2].y}) / 2, maxY = std::max({d[0].y, d[1].y, d[2].y}) / 2;
  e.x0 = std::max({minX, i64{t.clip.x}, i64{0}});
  e.x1 = std::min({maxX, i64{t.clip.x} + t.clip.w, i64{t.width}});
  e.y0 = std::max({minY, i64{t.clip.y}, i64{0}});
  e.y1 = std::min({maxY, i64{t.clip.y} + t.clip.h, i64{t.height}});
  if (e.x0 >= e.x1 || e.y0 >= e.y1) return false;
  static constexpr int kEdge[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  const i64 sign = clockwise ? 1 : -1;
  for (int i = 0; i < 3; ++i) {
    const Pt a = d[kEdge[i][0]], b = d[kEdge[i][1]];
    e.stepX[i] = sign * (a.y - b.y) * 2;
    e.stepY[i] = sign * (b.x - a.x) * 2;
    e.atOrigin[i] = sign * Cross(a, b, 1, 1);  // the centre of pixel (0, 0)
    e.need[i] = IsTopLeft(a, b, clockwise) ? 0 : 1;
  }
  return true;
}

// Calls span(y, firstX, count, w) for every row's run of covered pixels, w being the three
// weights at the first pixel.
template <class Span>
void ForEachSpan(const Edges& e, Span&& span) {
  for (i64 y = e.y0; y < e.y1; ++y) {
    i64 row[3];
    i64 lo = e.x0, hi = e.x1 - 1;
    for (int i = 0; i < 3; ++i) {
      row[i] = e.atOrigin[i] + y * e.stepY[i];
      // Columns x with row[i] + x * stepX[i] >= need[i].
      if (e.stepX[i] > 0) lo = std::max(lo, CeilDiv(e.need[i] - row[i], e.stepX[i]));
      else if (e.stepX[i] < 0) hi = std::min(hi, FloorDiv(row[i] - e.need[i], -e.stepX[i]));
      else if (row[i] < e.need[i]) hi = lo - 1;
    }
    if (lo > hi) continue;
    const i64 w[3] = {row[0] + lo * e.stepX[0], row[1] + lo * e.stepX[1], row[2] + lo * e.stepX[2]};
    span(y, lo, static_cast<int>(hi - lo + 1), w);
  }
}

// A value given at the three corners, interpolated as SDL does: floor(sum(w_i * v_i) / area).
struct Interp {
  i64 v[3];
  i64 step = 0;
  void Init(const Edges& e, i64 a, i64 b, i64 c) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
    step = e.stepX[0] * a + e.stepX[1] * b + e.stepX[2] * c;
  }
  void Start(Channel& ch, const i64 (&w)[3], i64 area) const {
    ch.Start(w[0] * v[0] + w[1] * v[1] + w[2] * v[2], step, area);
  }
};

void PlainTriangle(const RasterTarget& t, const Edges& e, const SDL_Color (&c)[3], bool blend) {
  const bool uniform = std::memcmp(&c[0], &c[1], sizeof(SDL_Color)) == 0 && std::memcmp(&c[1], &c[2], sizeof(SDL_Color)) == 0;
  if (uniform && (!blend || c[0].a == 255)) {
    const std::uint32_t colour = Pack(c[0].r, c[0].g, c[0].b, 255);
    ForEachSpan(e, [&](i64 y, i64 x, int count, const i64(&)[3]) {
      std::fill_n(reinterpret_cast<Word*>(t.pixels + y * t.pitch) + x, count, colour);
    });
    return;
  }
  if (uniform) {
    if (c[0].a == 0) return;
    // BlendPixel with the colour's share worked out once: each colour byte becomes part +
    // (byte * keep >> 8).
    const unsigned a = c[0].a, keep = 255 - a;
    const std::uint8_t part[3] = {static_cast<std::uint8_t>((c[0].r * a) >> 8), static_cast<std::uint8_t>((c[0].g * a) >> 8),
                                  static_cast<std::uint8_t>((c[0].b * a) >> 8)};
    ForEachSpan(e, [&t, part, keep](i64 y, i64 x, int count, const i64(&)[3]) {
      // By value: the pixel bytes written here could otherwise be the captured ones.
      const std::uint8_t p0 = part[0], p1 = part[1], p2 = part[2];
      const unsigned k = keep;
      std::uint8_t* px = t.pixels + y * t.pitch + x * 4;
      int i = 0;
#if defined(__SSE2__)
      // Four pixels at a time in 16-bit lanes, the same products and shifts; the alpha lane
      // keeps nothing and gets 255.
      const short ks = static_cast<short>(k);
      const __m128i zero = _mm_setzero_si128(), mul = _mm_setr_epi16(ks, ks, ks, 0, ks, ks, ks, 0);
      const __m128i add = _mm_setr_epi16(p0, p1, p2, 255, p0, p1, p2, 255);
      for (; i + 4 <= count; i += 4, px += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), mul), 8), add);
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), mul), 8), add);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(lo, hi));
      }
#endif
      for (; i < count; ++i, px += 4) {
        px[0] = static_cast<std::uint8_t>(p0 + ((px[0] * k) >> 8));
        px[1] = static_cast<std::uint8_t>(p1 + ((px[1] * k) >> 8));
        px[2] = static_cast<std::uint8_t>(p2 + ((px[2] * k) >> 8));
        px[3] = 255;
      }
    });
    return;
  }
  Interp in[4];
  in[0].Init(e, c[0].r, c[1].r, c[2].r);
  in[1].Init(e, c[0].g, c[1].g, c[2].g);
  in[2].Init(e, c[0].b, c[1].b, c[2].b);
  in[3].Init(e, c[0].a, c[1].a, c[2].a);
  ForEachSpan(e, [&](i64 y, i64 x, int count, const i64(&w)[3]) {
    Channel ch[4];
    for (int k = 0; k < 4; ++k) in[k].Start(ch[k], w, e.area);
    std::uint8_t* px = t.pixels + y * t.pitch + x * 4;
    for (int i = 0; i < count; ++i, px += 4) {
      const auto r = static_cast<unsigned>(ch[0].q), g = static_cast<unsigned>(ch[1].q);
      const auto b = static_cast<unsigned>(ch[2].q), a = static_cast<unsigned>(ch[3].q);
      if (blend) {
        BlendPixel(px, r, g, b, a);
      } else {
        px[0] = static_cast<std::uint8_t>(r);
        px[1] = static_cast<std::uint8_t>(g);
        px[2] = static_cast<std::uint8_t>(b);
        px[3] = 255;
      }
      for (Channel& k : ch) k.Next(e.area);
    }
  });
}

void TexturedTriangle(const RasterTarget& t, const Edges& e, const SDL_Vertex* (&v)[3], const RasterTexture& tex,
                      bool blend) {
  // Texels are whole numbers (truncated); the largest column and row reached are pulled in by
  // one, so a face running to the texture's edge samples its last texel, not one past it.
  i64 sx[3], sy[3];
  for (int i = 0; i < 3; ++i) {
    sx[i] = static_cast<i64>(std::clamp(v[i]->tex_coord.x, 0.0f, 1.0f) * static_cast<float>(tex.width));
    sy[i] = static_cast<i64>(std::clamp(v[i]->tex_coord.y, 0.0f, 1.0f) * static_cast<float>(tex.height));
  }
  auto pullIn = [](i64(&s)[3]) {
    const i64 lo = std::min({s[0], s[1], s[2]}), hi = std::max({s[0], s[1], s[2]});
    if (hi > lo)
      for (i64& k : s)
        if (k == hi) --k;
  };
  pullIn(sx);
  pullIn(sy);
  const SDL_Color c[3] = {v[0]->color, v[1]->color, v[2]->color};
  const bool uniform = std::memcmp(&c[0], &c[1], sizeof(SDL_Color)) == 0 && std::memcmp(&c[1], &c[2], sizeof(SDL_Color)) == 0;
  bool tint = false, fade = false;
  for (const SDL_Color& k : c) {
    tint = tint || k.r != 255 || k.g != 255 || k.b != 255;
    fade = fade || k.a != 255;
  }
  Interp tx, ty, in[4];
  tx.Init(e, sx[0], sx[1], sx[2]);
  ty.Init(e, sy[0], sy[1], sy[2]);
  in[0].Init(e, c[0].r, c[1].r, c[2].r);
  in[1].Init(e, c[0].g, c[1].g, c[2].g);
  in[2].Init(e, c[0].b, c[1].b, c[2].b);
  in[3].Init(e, c[0].a, c[1].a, c[2].a);
  const i64 maxX = tex.width - 1, maxY = tex.height - 1;
  ForEachSpan(e, [&](i64 y, i64 x, int count, const i64(&w)[3]) {
    Channel cx, cy, ch[4];
    tx.Start(cx, w, e.area);
    ty.Start(cy, w, e.area);
    if (!uniform)
      for (int k = 0; k < 4; ++k) in[k].Start(ch[k], w, e.area);
    std::uint8_t* px = t.pixels + y * t.pitch + x * 4;
    for (int i = 0; i < count; ++i, px += 4) {
      const std::uint8_t* s =
          tex.pixels + std::clamp<i64>(cy.q, 0, maxY) * tex.pitch + std::clamp<i64>(cx.q, 0, maxX) * 4;
      unsigned r = s[0], g = s[1], b = s[2], a = s[3];
      unsigned mr = c[0].r, mg = c[0].g, mb = c[0].b, ma = c[0].a;
      if (!uniform) {
        mr = static_cast<unsigned>(ch[0].q);
        mg = static_cast<unsigned>(ch[1].q);
        mb = static_cast<unsigned>(ch[2].q);
        ma = static_cast<unsigned>(ch[3].q);
        for (Channel& k : ch) k.Next(e.area);
      }
      cx.Next(e.area);
      cy.Next(e.area);
      if (tint) {
        r = r * mr / 255;
        g = g * mg / 255;
        b = b * mb / 255;
      }
      if (fade) a = a * ma / 255;
      if (!blend) {
        px[0] = static_cast<std::uint8_t>(r);
        px[1] = static_cast<std::uint8_t>(g);
        px[2] = static_cast<std::uint8_t>(b);
        px[3] = 255;
        continue;
      }
      // The texture path mixes with /255 on straight alpha, unlike the plain-colour one.
      if (a < 255) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
      }
      const unsigned inv = 255 - a;
      px[0] = static_cast<std::uint8_t>(r + inv * px[0] / 255);
      px[1] = static_cast<std::uint8_t>(g + inv * px[1] / 255);
      px[2] = static_cast<std::uint8_t>(b + inv * px[2] / 255);
      px[3] = 255;
    }
  });
}

void Triangle(const RasterTarget& t, const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2,
              const RasterTexture* texture, bool blend) {
  Pt d[3];
  if (!ToPoint(v0.position, d[0]) || !ToPoint(v1.position, d[1]) || !ToPoint(v2.position, d[2])) return;
  Edges e;
  if (!Prepare(t, d, e)) return;
  if (texture) {
    const SDL_Vertex* v[3] = {&v0, &v1, &v2};
    TexturedTriangle(t, e, v, *texture, blend);
  } else {
    const SDL_Color c[3] = {v0.color, v1.color, v2.color};
    PlainTriangle(t, e, c, blend);
  }
}

}  // namespace

void RasterTriangles(const RasterTarget& target, const SDL_Vertex* verts, int vertexCount, const int* indices,
                     int indexCount, const RasterTexture* texture, bool blend) {
  if (!target.pixels || !verts || vertexCount <= 0) return;
  if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0)) return;
  if (!indices) {
    for (int i = 0; i + 2 < vertexCount; i += 3) Triangle(target, verts[i], verts[i + 1], verts[i + 2], texture, blend);
    return;
  }
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    Triangle(target, verts[a], verts[b], verts[c], texture, blend);
  }
}

}  // namespace desktop
