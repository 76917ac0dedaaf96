// TextDrawer: labels through SDL_ttf with the DejaVu fonts. Lays out rich text in a box (word
// wrap, "\n", alignment, best fit between a minimum and maximum size), renders each run once
// into a cached texture and draws it as a textured quad, so a rotated or scaled label and
// vertex tints (gradient effects) come out as they would on the device.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/desktop/RichText.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace desktop {

class Painter;

// What to lay out: the label's fields, and the box it sits in (layout units, as the canvas
// measures them).
struct TextBox {
  std::string text;
  bool rich = true;
  float fontSize = 36.0f;
  engine::FontStyle style = engine::FontStyle::Normal;
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  bool autoSize = false;
  float minSize = 18.0f;
  float maxSize = 72.0f;
  engine::Color color = engine::Color::white();
  float width = 0;   // 0 or less: no wrapping
  float height = 0;
};

class TextDrawer {
 public:
  // A point of the box (x right, y up, origin at the box's bottom-left, layout units) to
  // output pixels.
  using MapFn = std::function<SDL_FPoint(float x, float y)>;

  explicit TextDrawer(Painter& painter);
  ~TextDrawer();
  TextDrawer(const TextDrawer&) = delete;
  TextDrawer& operator=(const TextDrawer&) = delete;

  // False when no font could be opened (text is then not drawn; a warning is logged once).
  bool ready();

  // Draws `box`. `pixelsPerUnit` turns layout units into output pixels (it picks the font's
  // pixel size). `corners` tint the box bottom-left, top-left, top-right, bottom-right.
  void Draw(const TextBox& box, float pixelsPerUnit, const MapFn& map,
            const std::array<engine::Color, 4>& corners = {engine::Color::white(), engine::Color::white(),
                                                           engine::Color::white(), engine::Color::white()});
  // The same in output pixels: a box at x, y (top-left) of w x h pixels.
  void DrawInRect(const TextBox& box, float x, float y);

  // Width and height in pixels of one line at `px` pixels (for overlays).
  std::pair<int, int> Measure(const std::string& text, int px, bool bold = false);

  // Drops textures and layouts not used for a while.
  void EndFrame();

  // The size a best-fit label settles on, in layout units (for tests and overlays).
  float FittedSize(const TextBox& box, float pixelsPerUnit);

 private:
  struct Piece {
    std::string text;
    int px = 0;
    bool bold = false, italic = false;
    engine::Color color;
    int x = 0, w = 0, ascent = 0;
  };
  struct Line {
    std::vector<Piece> pieces;
    int width = 0, height = 0, ascent = 0;
  };
  struct Layout {
    std::vector<Line> lines;
    int width = 0, height = 0;
    long long lastUsed = 0;
  };
  struct Cached {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long long lastUsed = 0;
  };

  TTF_Font* Font(int px, bool bold, bool italic);
  Layout LayoutAt(const TextBox& box, float sizeScale, float pixelsPerUnit);
  const Layout& CachedLayout(const TextBox& box, float pixelsPerUnit);
  Cached* PieceTexture(const Piece& p);

  Painter& painter_;
  bool triedInit_ = false;
  bool ttfInited_ = false;
  bool warned_ = false;
  std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Cached> textures_;
  std::unordered_map<std::string, Layout> layouts_;
  long long frame_ = 0;
};

}  // namespace desktop
