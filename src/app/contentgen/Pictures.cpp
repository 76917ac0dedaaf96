/*
 * Paints the store's livery textures, thumbnails and promotion banner pixel by pixel from colours,
 * sizes and a few numbers. Drawing goes from back to front: a background first, then shapes that
 * overwrite it, so the order of calls decides what stays visible. Vehicle is the shared piece: the
 * body texture, the livery thumbnail and the banner call it with different boxes. SeamDepth is the
 * other one, and it keeps the grooves of the albedo, normal and height maps on the same pixels. No
 * state is kept between calls, so equal input gives an equal picture.
 */
#include "app/contentgen/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contentgen {

using engine::Color32;
using engine::Texture2D;

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Rounds before clamping, so overshoot from Shade or the normal map ends at 0 or 255 instead of
// wrapping round.
std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

Color32 Mix(Color32 a, Color32 b, double t) {
  return {Byte(a.r + (b.r - a.r) * t), Byte(a.g + (b.g - a.g) * t), Byte(a.b + (b.b - a.b) * t), 255};
}
Color32 Shade(Color32 c, double f) { return {Byte(c.r * f), Byte(c.g * f), Byte(c.b * f), 255}; }

// The right and bottom edges are exclusive, and the box is clipped to the picture, so callers may
// pass one that hangs over an edge.
void FillRect(Texture2D& t, int x0, int y0, int x1, int y1, Color32 c) {
  for (int y = std::max(0, y0); y < std::min(t.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(t.width(), x1); ++x) t.SetPixel(x, y, c);
}

void Sky(Texture2D& t, Color32 top, Color32 bottom) {
  for (int y = 0; y < t.height(); ++y) {
    Color32 c = Mix(top, bottom, static_cast<double>(y) / std::max(1, t.height() - 1));
    for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, c);
  }
}

// Panel seams: a groove every 32 pixels across and one above the windows' line.
double SeamDepth(int x, int y) {
  int dx = x % 32, dy = std::abs(y - kTextureHeight / 3);
  double d = 0;
  // Columns 31 and 32 touch, so a groove is two pixels wide across the panel border. Where it
  // crosses the shallower row at 42, the deeper value wins.
  if (dx == 0 || dx == 31) d = 1;
  if (dy == 0) d = std::max(d, 0.6);
  return d;
}

// One vehicle drawn side on in the livery: body, pattern, windows, bogies.
void Vehicle(Texture2D& t, int x0, int y0, int w, int h, const LiveryLook& look, bool locomotive) {
  // The bogies hang h / 5 below y0 + h, so a caller has to leave that room under the box.
  FillRect(t, x0, y0, x0 + w, y0 + h, look.body);
  FillRect(t, x0, y0, x0 + w, y0 + h / 8, look.second);
  if (look.pattern == "band")
    FillRect(t, x0, y0 + h * 3 / 8, x0 + w, y0 + h * 5 / 8, look.stripe);
  else if (look.pattern == "chevron") {
    for (int y = y0 + h / 4; y < y0 + h * 3 / 4; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        // The distance from the middle row shifts the stripe two pixels left per row, which bends
        // it into an arrow pointing right. On the middle row offsets 0 to 5 are painted; one row
        // away it is 22, 23 and 0 to 3.
        int v = (x - x0 + std::abs(y - (y0 + h / 2)) * 2) % 24;
        if (v < 6) t.SetPixel(x, y, look.stripe);
      }
  } else {
    // Any pattern name other than the two above lands here, and this is the one branch that uses
    // the accent colour.
    FillRect(t, x0, y0 + h / 2, x0 + w, y0 + h / 2 + h / 10, look.stripe);
    FillRect(t, x0, y0 + h * 7 / 10, x0 + w, y0 + h * 7 / 10 + h / 16, look.accent);
  }
  const int windows = locomotive ? 2 : std::max(2, w / 18);
  for (int i = 0; i < windows; ++i) {
    // A coach's windows are centred in equal shares of its length; the 4 is half a window. With w
    // = 150 there are 8, the first starting at 150 / 16 - 4 = 5.
    int wx = x0 + (locomotive ? (i == 0 ? w / 12 : w - w / 12 - w / 8) : w * (2 * i + 1) / (2 * windows) - 4);
    int ww = locomotive ? w / 8 : 8;
    FillRect(t, wx, y0 + h / 5, wx + ww, y0 + h * 2 / 5, Color32{30, 40, 55, 255});
  }
  for (int b : {x0 + w / 6, x0 + w * 5 / 6})
    FillRect(t, b - w / 10, y0 + h, b + w / 10, y0 + h + h / 5, Color32{35, 35, 38, 255});
}
}  // namespace

std::optional<Color32> ParseColour(const std::string& text) {
  std::string s = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  // The digit check comes first because stoul would accept signs, spaces or "0x" and throws on
  // text without a number. "#1A2B3C" gives 26, 43, 60.
  if (s.size() != 6 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  auto v = std::stoul(s, nullptr, 16);
  return Color32{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                 static_cast<std::uint8_t>(v & 0xFF), 255};
}

Texture2D BodyAlbedo(const LiveryLook& look) {
  Texture2D t(kTextureWidth, kTextureHeight, look.body);
  // Five sixths of 128 is 106, and the bogies take 21 rows more, ending at 127, just inside the
  // texture.
  Vehicle(t, 0, 0, kTextureWidth, kTextureHeight * 5 / 6, look, false);
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (SeamDepth(x, y) > 0) t.SetPixel(x, y, Shade(t.GetPixel(x, y), 0.75));
  return t;
}

Texture2D BodyNormal() {
  Texture2D t(kTextureWidth, kTextureHeight, Color32{128, 128, 255, 255});
  for (int y = 1; y + 1 < t.height(); ++y)
    for (int x = 1; x + 1 < t.width(); ++x) {
      // The slope is the difference between the neighbours on both sides, so the outermost pixels
      // have none and stay flat. At x = 32, away from the row groove, gx is -1 and the length is
      // the root of 5, which gives (185, 128, 242).
      double gx = SeamDepth(x + 1, y) - SeamDepth(x - 1, y), gy = SeamDepth(x, y + 1) - SeamDepth(x, y - 1);
      double nx = -gx, ny = -gy, nz = 2.0, len = std::sqrt(nx * nx + ny * ny + nz * nz);
      t.SetPixel(x, y, {Byte(128 + 127 * nx / len), Byte(128 + 127 * ny / len), Byte(128 + 127 * nz / len), 255});
    }
  return t;
}

Texture2D BodyHeight() {
  Texture2D t(kTextureWidth, kTextureHeight, Color32{200, 200, 200, 255});
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      // Panels stay at 200, the column grooves drop to 60 and the row groove to 116.
      std::uint8_t v = Byte(200 - 140 * SeamDepth(x, y));
      t.SetPixel(x, y, {v, v, v, 255});
    }
  return t;
}

Texture2D SecondPart(Color32 colour) {
  Texture2D t(kTextureWidth, kTextureHeight / 2, colour);
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); x += 16) t.SetPixel(x, y, Shade(colour, 0.7));
  return t;
}

Texture2D LiveryThumbnail(const LiveryLook& look, bool locomotive) {
  Texture2D t(kThumbWidth, kThumbHeight);
  Sky(t, Color32{120, 170, 220, 255}, Color32{225, 235, 245, 255});
  FillRect(t, 0, 118, kThumbWidth, kThumbHeight, Color32{90, 85, 75, 255});
  FillRect(t, 0, 116, kThumbWidth, 119, Color32{160, 160, 165, 255});
  if (locomotive)
    Vehicle(t, 40, 52, 176, 52, look, true);
  else {
    // The two coaches span -30 to 120 and 130 to 280, so the picture's edges cut them off and they
    // read as part of a longer train.
    Vehicle(t, -30, 56, 150, 48, look, false);
    Vehicle(t, 130, 56, 150, 48, look, false);
  }
  return t;
}

Texture2D WaveThumbnail(const std::vector<double>& tonesHz, Color32 colour) {
  Texture2D t(kThumbWidth, kThumbHeight);
  Sky(t, Color32{25, 30, 45, 255}, Color32{50, 60, 85, 255});
  for (int x = 0; x < kThumbWidth; ++x) {
    double s = 0;
    // One pixel is 1/12000 s, so a 300 Hz tone repeats every 40 pixels.
    for (double f : tonesHz) s += std::sin(kTwoPi * f * x / 12000.0);
    // Averaging keeps s within -1 to 1 and the curve within 50 rows of the middle; without tones
    // the line is flat.
    s /= static_cast<double>(std::max<std::size_t>(1, tonesHz.size()));
    int y = kThumbHeight / 2 + static_cast<int>(std::lround(s * 50));
    FillRect(t, x, y - 2, x + 1, y + 3, colour);
  }
  return t;
}

Texture2D TrackThumbnail(Color32 colour, int joints) {
  Texture2D t(kThumbWidth, kThumbHeight, Color32{80, 75, 68, 255});
  for (int x = 6; x < kThumbWidth; x += 20) FillRect(t, x, 30, x + 10, 114, Color32{110, 80, 55, 255});
  for (int y : {48, 92}) FillRect(t, 0, y, kThumbWidth, y + 6, Color32{190, 190, 195, 255});
  for (int j = 1; j <= joints; ++j) {
    // Joints split the width into joints + 1 equal parts: three of them stand at 64, 128 and 192.
    int x = kThumbWidth * j / (joints + 1);
    FillRect(t, x - 1, 44, x + 1, 102, colour);
  }
  FillRect(t, 0, 124, kThumbWidth, kThumbHeight, colour);
  return t;
}

Texture2D StationsThumbnail(Color32 colour, int stations) {
  Texture2D t(kThumbWidth, kThumbHeight);
  Sky(t, Color32{245, 240, 225, 255}, Color32{220, 210, 190, 255});
  FillRect(t, 16, 70, kThumbWidth - 16, 76, Color32{60, 60, 70, 255});
  for (int i = 0; i < stations; ++i) {
    // The first dot sits at 24 and the last at 232; five stations are 52 pixels apart. A single
    // station stays at 24, where the max avoids a division by zero.
    int cx = 24 + (kThumbWidth - 48) * i / std::max(1, stations - 1);
    for (int y = 58; y < 88; ++y)
      for (int x = cx - 15; x <= cx + 15; ++x)
        if ((x - cx) * (x - cx) + (y - 73) * (y - 73) <= 100) t.SetPixel(x, y, colour);
  }
  return t;
}

Texture2D PromotionBanner(const BannerLook& banner, const LiveryLook& loco, const LiveryLook& coach) {
  // The upper limits also keep the rain's products below within int: at most 11650 streaks times
  // 104729 is about 1.2 billion.
  const int w = std::clamp(banner.width, 64, 2048), h = std::clamp(banner.height, 32, 1024);
  Texture2D t(w, h);
  Sky(t, banner.sky, Mix(banner.sky, Color32{200, 200, 210, 255}, 0.4));
  FillRect(t, 0, h * 3 / 4, w, h, banner.ground);
  FillRect(t, 0, h * 3 / 4 - 3, w, h * 3 / 4, Color32{170, 170, 175, 255});
  // Leaves room for the bogies and the 3-pixel rail. At height 400, vh is 80 and y0 is 201, so the
  // bogies end at 297, where the rail starts.
  const int vh = h / 5, y0 = h * 3 / 4 - vh - vh / 5 - 3;
  Vehicle(t, w / 16, y0, w / 4, vh, loco, true);
  for (int i = 0; i < 3; ++i) Vehicle(t, w / 16 + w / 4 + 6 + i * (w / 4 + 6), y0, w / 4, vh, coach, false);
  for (int k = 0; k < w * h / 180; ++k) {  // rain streaks, placed by a fixed sequence
    int x = (k * 7919) % w, y = (k * 104729) % (h * 3 / 4);
    // Streaks lean one pixel left every three rows. They blend with what is already painted, so
    // they must follow the train.
    for (int d = 0; d < 8; ++d)
      if (x - d / 3 >= 0 && y + d < h)
        t.SetPixel(x - d / 3, y + d, Mix(t.GetPixel(x - d / 3, y + d), banner.rain, 0.6));
  }
  FillRect(t, 0, 0, w, h / 12, banner.accent);
  return t;
}

}  // namespace contentgen
