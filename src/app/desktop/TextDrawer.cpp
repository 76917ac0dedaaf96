/*
 * Turns a box of rich text into textured quads and keeps the costly steps between frames. Draw
 * asks CachedLayout for the lines. On a miss that settles the size through FittedSize and places
 * the words with LayoutAt, both working in whole output pixels. Each placed piece is then rendered
 * in white by PieceTexture, coloured through its vertices and handed to the painter. Layouts and
 * textures carry the frame in which they were last used, and EndFrame advances that count and
 * drops stale entries. The painter must outlive this object, because the destructor still calls
 * it.
 */
#include "app/desktop/TextDrawer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/desktop/Painter.h"
#include "engine/core/Debug.h"

namespace desktop {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// Font clamps to this, so requests for 500 and 600 px both get the 400 px handle and text stops
// growing there.
constexpr int kMaxPx = 400;
// An entry last used in frame 10 survives while the counter is at most 130 and goes when it
// reaches 131.
constexpr long long kKeepFrames = 120;

std::string FontFile(bool bold, bool italic) {
  const char* name = bold && italic ? "DejaVuSans-BoldOblique.ttf"
                     : bold         ? "DejaVuSans-Bold.ttf"
                     : italic       ? "DejaVuSans-Oblique.ttf"
                                    : "DejaVuSans.ttf";
  return std::string(kFontDir) + name;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Tokens of one run: words, runs of spaces and single newlines.
std::vector<std::string> Tokens(const std::string& s) {
  // "a  b\n" gives "a", two spaces, "b" and a newline token. No token is empty, which LayoutAt
  // relies on when it reads tok[0]. Splitting by bytes cannot cut a UTF-8 character, since its
  // extra bytes never equal a space, tab or newline.
  std::vector<std::string> out;
  std::string cur;
  auto push = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (char c : s) {
    if (c == '\r') continue;
    if (c == '\n') {
      push();
      out.emplace_back("\n");
      continue;
    }
    if (!cur.empty() && IsSpace(c) != IsSpace(cur.back())) push();
    cur += c;
  }
  push();
  return out;
}

engine::Color Mul(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Bilinear tint at (u, v) of the box (0..1 each, v up) from corners bl, tl, tr, br.
engine::Color Tint(const std::array<engine::Color, 4>& c, float u, float v) {
  // The corners run round the box, so the bottom edge is c[0] to c[3] and the top edge c[1] to
  // c[2]; pairing them by index order would twist the gradient.
  engine::Color bottom = engine::Color::Lerp(c[0], c[3], u);
  engine::Color top = engine::Color::Lerp(c[1], c[2], u);
  return engine::Color::Lerp(bottom, top, v);
}

}  // namespace

TextDrawer::TextDrawer(Painter& painter) : painter_(painter) {}

// Fonts have to be closed before TTF_Quit, and the painter is told about each texture before the
// texture is destroyed. TTF_Quit runs only if the matching TTF_Init succeeded.
TextDrawer::~TextDrawer() {
  for (auto& [k, c] : textures_) {
    painter_.Forget(c.texture);
    if (c.texture) SDL_DestroyTexture(c.texture);
  }
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfInited_) TTF_Quit();
}

// The library is initialised at the first call only, and a failure is remembered. The font file is
// looked up again on each call, so text starts working once the file appears. The check is for
// existence, so callers still handle a null from Font.
bool TextDrawer::ready() {
  if (!triedInit_) {
    triedInit_ = true;
    ttfInited_ = TTF_Init() == 0;
    if (!ttfInited_) engine::Debug::LogWarning(engine::Str("[Desktop] text disabled: ", TTF_GetError()));
  }
  if (!ttfInited_) return false;
  if (!std::filesystem::exists(FontFile(false, false))) {
    if (!warned_) engine::Debug::LogWarning(engine::Str("[Desktop] text disabled: no font at ", FontFile(false, false)));
    warned_ = true;
    return false;
  }
  return true;
}

// The map owns the handles until the destructor runs; EndFrame leaves them alone. Call this only
// after ready() has returned true: a failed open is stored as null too and is not tried again.
TTF_Font* TextDrawer::Font(int px, bool bold, bool italic) {
  px = std::clamp(px, 1, kMaxPx);
  auto key = std::make_tuple(px, bold, italic);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  std::string file = FontFile(bold, italic);
  if (std::filesystem::exists(file)) {
    f = TTF_OpenFont(file.c_str(), px);
  } else {
    // No styled face installed: let SDL_ttf embolden or slant the regular one.
    f = TTF_OpenFont(FontFile(false, false).c_str(), px);
    // The style stays set on this handle, which is harmless to other styles because bold and
    // italic are part of the key.
    if (f) TTF_SetFontStyle(f, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  }
  // Hinting can change glyph widths, so it is set before the handle is stored and measured with;
  // layout and rendering then agree.
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

// The string is measured as it stands, with no tags parsed and no line breaks applied. {0, 0}
// means that no font is available.
std::pair<int, int> TextDrawer::Measure(const std::string& text, int px, bool bold) {
  if (!ready()) return {0, 0};
  TTF_Font* f = Font(px, bold, false);
  if (!f) return {0, 0};
  int w = 0, h = 0;
  TTF_SizeUTF8(f, text.c_str(), &w, &h);
  return {w, h};
}

// Places the text greedily, word by word, at pixel sizes of size * sizeScale * ppu. The scale
// applies to every run, so sizes set by tags shrink along with the label: with scale 0.5 and ppu
// 2, a base of 36 gives 36 px and a run of 20 gives 20 px.
TextDrawer::Layout TextDrawer::LayoutAt(const TextBox& box, float sizeScale, float ppu) {
  RichStyle base;
  base.bold = box.style == engine::FontStyle::Bold || box.style == engine::FontStyle::BoldAndItalic;
  base.italic = box.style == engine::FontStyle::Italic || box.style == engine::FontStyle::BoldAndItalic;
  base.color = box.color;
  base.size = box.fontSize;
  auto runs = ParseRichText(box.text, base, box.rich);

  // Zero switches wrapping off in the test below. A width of 100.3 at ppu 1.5 is 150.45 and
  // becomes 150.
  const int maxW = box.width > 0 ? static_cast<int>(std::floor(box.width * ppu + 0.5f)) : 0;
  const int basePx = std::max(1, static_cast<int>(std::lround(box.fontSize * sizeScale * ppu)));
  Layout out;
  Line line;
  auto lineMetrics = [&](Line& l) {
    l.width = 0;
    l.height = 0;
    l.ascent = 0;
    for (auto& p : l.pieces) {
      TTF_Font* f = Font(p.px, p.bold, p.italic);
      l.height = std::max(l.height, f ? TTF_FontLineSkip(f) : p.px);
      l.ascent = std::max(l.ascent, p.ascent);
      l.width = std::max(l.width, p.x + p.w);
    }
    // A blank line has no piece to take a height from, so it uses the base font; otherwise
    // consecutive newlines would collapse.
    if (l.pieces.empty()) {
      TTF_Font* f = Font(basePx, base.bold, base.italic);
      l.height = f ? TTF_FontLineSkip(f) : basePx;
      l.ascent = f ? TTF_FontAscent(f) : basePx;
    }
  };
  auto endLine = [&] {
    while (!line.pieces.empty()) {  // trailing spaces take no room at a line end
      Piece& last = line.pieces.back();
      if (!std::all_of(last.text.begin(), last.text.end(), IsSpace)) break;
      line.pieces.pop_back();
    }
    lineMetrics(line);
    out.lines.push_back(line);
    line = Line{};
  };
  int penX = 0;
  // True from a wrap until the next piece is placed, which tells spaces left over from the break
  // apart from an indent after a newline.
  bool wrapped = false;
  for (const auto& run : runs) {
    int px = std::max(1, static_cast<int>(std::lround(run.style.size * sizeScale * ppu)));
    TTF_Font* f = Font(px, run.style.bold, run.style.italic);
    if (!f) continue;
    for (const std::string& tok : Tokens(run.text)) {
      if (tok == "\n") {
        endLine();
        penX = 0;
        wrapped = false;
        continue;
      }
      bool space = IsSpace(tok[0]);
      int w = 0, h = 0;
      TTF_SizeUTF8(f, tok.c_str(), &w, &h);
      // With maxW 100 and the pen at 80, a word 30 wide would end at 110 and moves down. A word
      // wider than the box stays whole on its own line, since an empty line is never broken; that
      // also avoids a blank line before it.
      if (!space && maxW > 0 && penX + w > maxW && !line.pieces.empty()) {
        endLine();
        penX = 0;
        wrapped = true;
      }
      // Spaces that a wrap pushed to the start of a line take no room; after "\n" they indent.
      if (space && wrapped && line.pieces.empty()) continue;
      Piece p;
      p.text = tok;
      p.px = px;
      p.bold = run.style.bold;
      p.italic = run.style.italic;
      p.color = run.style.color;
      p.x = penX;
      p.w = w;
      p.ascent = TTF_FontAscent(f);
      // Merge with the previous piece of the same style: fewer, longer textures.
      if (!line.pieces.empty()) {
        Piece& prev = line.pieces.back();
        if (prev.px == p.px && prev.bold == p.bold && prev.italic == p.italic && prev.color == p.color) {
          prev.text += tok;
          int mw = 0, mh = 0;
          // The joined text is measured afresh because kerning can make it differ from the sum of
          // its parts, and the pen follows the new width.
          TTF_SizeUTF8(f, prev.text.c_str(), &mw, &mh);
          prev.w = mw;
          penX = prev.x + mw;
          continue;
        }
      }
      line.pieces.push_back(p);
      penX += w;
      wrapped = false;
    }
  }
  // Closes the last line, which no newline ended. Text ending in a newline therefore gets a blank
  // line after it, and there is always at least one line.
  endLine();
  for (auto& l : out.lines) {
    out.width = std::max(out.width, l.width);
    out.height += l.height;
  }
  return out;
}

// Returns the largest size that fits, or the lower bound when even that overflows. A font size of
// 0 or less is returned at once, because the scale divides by it. Swapped limits such as 40 and 20
// collapse to 20.
float TextDrawer::FittedSize(const TextBox& box, float ppu) {
  if (!box.autoSize || box.fontSize <= 0) return box.fontSize;
  float lo = std::max(1.0f, std::min(box.minSize, box.maxSize));
  float hi = std::max(lo, box.maxSize);
  const float maxW = box.width * ppu, maxH = box.height * ppu;
  auto fits = [&](float size) {
    // Each probe is a complete layout, which is why the outcome is kept by CachedLayout. Half a
    // pixel of slack absorbs rounding, and a side of 0 or less sets no limit.
    Layout l = LayoutAt(box, size / box.fontSize, ppu);
    return (box.width <= 0 || l.width <= maxW + 0.5f) && (box.height <= 0 || l.height <= maxH + 0.5f);
  };
  if (fits(hi)) return hi;
  if (!fits(lo)) return lo;
  // Whole sizes, as the label's best fit steps through them.
  int a = static_cast<int>(std::ceil(lo)), b = static_cast<int>(std::floor(hi));
  // The midpoint rounds up so that a = mid always advances; rounding down would loop for ever at
  // 18 and 19. If 30 is the largest fit between 18 and 72, the probes are 45, 31, 24, 27, 29 and
  // 30.
  while (a < b) {
    int mid = (a + b + 1) / 2;
    if (fits(static_cast<float>(mid))) a = mid;
    else b = mid - 1;
  }
  return static_cast<float>(a);
}

const TextDrawer::Layout& TextDrawer::CachedLayout(const TextBox& box, float ppu) {
  // Whatever changes the pieces must be in this key. Colour belongs here because pieces store it,
  // while alignment and corner tints are applied in Draw and stay out. The separator stops
  // neighbouring numbers from running together, as 1 and 12 would with 11 and 2.
  std::string key = engine::Str(box.text, '\x1f', box.rich, '\x1f', box.fontSize, '\x1f', static_cast<int>(box.style),
                                '\x1f', box.autoSize, '\x1f', box.minSize, '\x1f', box.maxSize, '\x1f', box.width, '\x1f',
                                box.height, '\x1f', ppu, '\x1f', box.color.r, ',', box.color.g, ',', box.color.b, ',',
                                box.color.a);
  auto it = layouts_.find(key);
  if (it == layouts_.end()) {
    float size = FittedSize(box, ppu);
    it = layouts_.emplace(key, LayoutAt(box, box.fontSize > 0 ? size / box.fontSize : 1.0f, ppu)).first;
  }
  // The reference stays good while other layouts are added, as unordered_map does not move its
  // elements; only the erase in EndFrame ends it.
  it->second.lastUsed = frame_;
  return it->second;
}

TextDrawer::Cached* TextDrawer::PieceTexture(const Piece& p) {
  // Colour is left out on purpose: glyphs are rendered white and tinted by the vertices, so one
  // texture serves every colour of the same text.
  std::string key = engine::Str(p.px, p.bold ? 'b' : '-', p.italic ? 'i' : '-', '\x1f', p.text);
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    Cached c;
    TTF_Font* f = Font(p.px, p.bold, p.italic);
    if (f) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (s) {
        c.texture = SDL_CreateTextureFromSurface(painter_.renderer(), s);
        c.w = s->w;
        c.h = s->h;
        // The surface is handed over while it still exists, so this has to come before
        // SDL_FreeSurface.
        painter_.Adopt(c.texture, s);
        SDL_FreeSurface(s);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      }
    }
    // A failed render is stored as well, so it is not attempted again in each frame while the text
    // stays on screen.
    it = textures_.emplace(key, c).first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture ? &it->second : nullptr;
}

void TextDrawer::Draw(const TextBox& box, float ppu, const MapFn& map, const std::array<engine::Color, 4>& corners) {
  if (box.text.empty() || ppu <= 0 || box.color.a <= 0 || !ready()) return;
  const Layout& layout = CachedLayout(box, ppu);
  const float boxW = box.width > 0 ? box.width * ppu : static_cast<float>(layout.width);
  const float boxH = box.height > 0 ? box.height * ppu : static_cast<float>(layout.height);

  int row = static_cast<int>(box.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  int col = static_cast<int>(box.alignment) % 3;  // 0 left, 1 centre, 2 right
  // Text taller than the box gives a negative offset and spills out, since nothing here clips it:
  // 60 px in a 40 px box starts at -10 when centred.
  float top = row == 0 ? 0.0f : row == 1 ? (boxH - layout.height) * 0.5f : boxH - layout.height;

  std::vector<SDL_Vertex> verts(4);
  const std::vector<int> indices{0, 1, 2, 2, 3, 0};
  float y = top;
  for (const Line& line : layout.lines) {
    float left = col == 0 ? 0.0f : col == 1 ? (boxW - line.width) * 0.5f : boxW - line.width;
    for (const Piece& p : line.pieces) {
      Cached* c = PieceTexture(p);
      if (!c) continue;
      // Pixel box of the piece, y down from the box top; baselines of mixed sizes line up.
      float x0 = left + p.x, y0 = y + (line.ascent - p.ascent);
      // The quad takes the texture's own size, not the measured width, so the glyphs are not
      // stretched.
      float x1 = x0 + c->w, y1 = y0 + c->h;
      // Corners in box units, y up: bl, tl, tr, br.
      const float ux[4] = {x0, x0, x1, x1};
      const float uy[4] = {y1, y0, y0, y1};
      const float tu[4] = {0, 0, 1, 1};
      const float tv[4] = {1, 0, 0, 1};
      for (int k = 0; k < 4; ++k) {
        // Back to layout units with y up: in a box 100 px high at ppu 2, a pixel row of 20 becomes
        // 40.
        float bx = ux[k] / ppu, by = (boxH - uy[k]) / ppu;
        float u = boxW > 0 ? ux[k] / boxW : 0, v = boxH > 0 ? (boxH - uy[k]) / boxH : 0;
        // Glyphs reaching past the box take the colour of its nearest edge instead of
        // extrapolating the gradient.
        engine::Color col4 = Mul(p.color, Tint(corners, std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)));
        verts[static_cast<size_t>(k)].position = map(bx, by);
        verts[static_cast<size_t>(k)].color = Painter::ToSdl(col4);
        verts[static_cast<size_t>(k)].tex_coord = SDL_FPoint{tu[k], tv[k]};
      }
      painter_.Triangles(verts, indices, c->texture);
    }
    y += static_cast<float>(line.height);
  }
}

// At one pixel per unit the font size is in pixels too. Draw hands out heights from the box
// bottom, so they are turned round: with y 10 and height 40, by = 40 lands on 10, the top.
void TextDrawer::DrawInRect(const TextBox& box, float x, float y) {
  float h = box.height;
  Draw(box, 1.0f, [x, y, h](float bx, float by) { return SDL_FPoint{x + bx, y + (h - by)}; });
}

// Meant to run once per frame after drawing, because it moves the clock by which entries age. It
// also ends references and pointers to the entries it erases.
void TextDrawer::EndFrame() {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      painter_.Forget(it->second.texture);
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) it = layouts_.erase(it);
    else ++it;
  }
}

}  // namespace desktop
