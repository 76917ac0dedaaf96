/*
 * Draws the user interface by walking the canvases and turning each graphic into triangles or a
 * text box. Draw first fixes the mapping from screen to output pixels, which the later steps read
 * from map_, then collects and sorts the canvases that form their own batch. DrawCanvas starts
 * each with no clip, and DrawTree goes down the hierarchy, parents before children, narrowing the
 * clip at scroll viewports. DrawGraphic multiplies in the group alpha and picks the route:
 * DrawText, DrawRadial or DrawMesh. The clip stack is shared by the whole walk, so each push needs
 * its pop.
 */
#include "app/desktop/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/Painter.h"
#include "app/desktop/TextDrawer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Sprite.h"
#include "engine/io/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace desktop {

using engine::Vector2;

// Screen positions have y up and the output has y down, hence the stored height for the flip. The
// axes scale separately: a 960 wide screen on a 1920 wide output gives sx 2. Sizes below 1 count
// as 1 to avoid dividing by zero.
ScreenToOutput ScreenToOutput::For(const Painter& p) {
  ScreenToOutput m;
  int sw = std::max(1, engine::Screen::width()), sh = std::max(1, engine::Screen::height());
  m.sx = static_cast<float>(p.width()) / static_cast<float>(sw);
  m.sy = static_cast<float>(p.height()) / static_cast<float>(sh);
  m.outHeight = static_cast<float>(p.height());
  return m;
}

UiDrawer::UiDrawer(Painter& painter, TextDrawer& text) : painter_(painter), text_(text) {}

namespace {

// A canvas that starts its own draw batch: a root, or a nested one that sorts by itself.
bool StartsBatch(const engine::Canvas* c) { return c->isRootCanvas() || c->overrideSorting; }

// The whole chain of parents is checked here, because a nested batch is entered in the middle of
// the hierarchy and DrawTree looks only at the objects it visits.
bool Drawable(const engine::Canvas* c) {
  return c->enabled() && c->gameObject()->activeInHierarchy() && c->renderMode != engine::RenderMode::WorldSpace;
}

// The uv rectangle of a sprite inside its texture, in 0..1 with v up from the bottom row.
engine::Rect SpriteUv(const engine::Sprite& s) {
  const auto& t = s.texture();
  // Without usable sizes the whole texture is taken, which also avoids a division by zero.
  if (!t || t->width() <= 0 || t->height() <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  const engine::Rect& r = s.rect();
  if (r.width <= 0 || r.height <= 0) return {0, 0, 1, 1};
  // A rect at (64, 32) of 128 x 64 in a 256 x 128 texture gives (0.25, 0.25, 0.5, 0.5).
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

// The tint of the control that uses `g` as its target graphic (pressed, disabled), or white.
engine::Color StateTint(const engine::Graphic* g) {
  // Runs at most twice, for the graphic's own object and for its parent. A control counts only if
  // it names this very graphic as its target, so a label beside a button's background stays white.
  for (engine::Transform* t = g->transform(); t; t = t->parent()) {
    for (engine::Selectable* s : t->gameObject()->GetComponents<engine::Selectable>())
      if (s->targetGraphic.get() == g) return s->stateColor();
    if (t != g->transform()) break;  // the control sits on the graphic's object or its parent
  }
  return engine::Color::white();
}

engine::Color Mul(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void UiDrawer::Draw() {
  map_ = ScreenToOutput::For(painter_);
  std::vector<engine::Canvas*> batches;
  for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>())
    if (StartsBatch(c) && Drawable(c)) batches.push_back(c);
  // Lower orders are drawn first and end up underneath. The sort is stable, so canvases with equal
  // orders keep the order in which they were found and do not swap between frames through the
  // sort.
  std::stable_sort(batches.begin(), batches.end(), [](engine::Canvas* a, engine::Canvas* b) {
    return a->effectiveSortingOrder() < b->effectiveSortingOrder();
  });
  for (engine::Canvas* c : batches) DrawCanvas(c);
}

// The clip is cleared at both ends: nothing left from an earlier canvas cuts this one, and what is
// drawn afterwards is not cut by it.
void UiDrawer::DrawCanvas(engine::Canvas* canvas) {
  clips_.clear();
  painter_.SetClip(nullptr);
  DrawTree(canvas->transform(), canvas);
  painter_.SetClip(nullptr);
}

// Gives the output rectangle of a scroll view's viewport, or false with `out` untouched when `t`
// is not one.
bool UiDrawer::ViewportClip(engine::Transform* t, SDL_Rect* out) const {
  engine::ScrollRect* owner = engine::ScrollRect::ClippingViewOf(t);
  auto* rt = dynamic_cast<engine::RectTransform*>(t);
  if (!owner || !rt) return false;
  engine::Rect r = rt->screenRect();
  float x0 = r.x * map_.sx, x1 = (r.x + r.width) * map_.sx;
  // The flip swaps the edges, so the upper edge of the rectangle gives y0. With an output height
  // of 600 and scale 1, a rect from 100 to 300 covers rows 300 to 500.
  float y0 = map_.outHeight - (r.y + r.height) * map_.sy, y1 = map_.outHeight - r.y * map_.sy;
  out->x = static_cast<int>(std::floor(x0));
  out->y = static_cast<int>(std::floor(y0));
  // Rounded outwards so that partly covered pixels stay visible: 10.3 to 20.2 becomes x 10 and
  // width 11.
  out->w = std::max(0, static_cast<int>(std::ceil(x1)) - out->x);
  out->h = std::max(0, static_cast<int>(std::ceil(y1)) - out->y);
  return true;
}

void UiDrawer::DrawTree(engine::Transform* t, engine::Canvas* owner) {
  engine::GameObject* go = t->gameObject();
  // Checking the object alone is enough for the descent, as an inactive parent has already ended
  // it.
  if (!go->activeSelf()) return;
  // The batch's own canvas is skipped by the comparison with owner; without it a canvas with its
  // own sorting would return at its first object. A nested canvas without its own sorting is drawn
  // in place as part of this batch.
  if (auto* c = go->GetComponent<engine::Canvas>(); c && c != owner) {
    if (!c->enabled()) return;             // a disabled canvas hides everything below it
    if (c->overrideSorting) return;        // drawn in its own batch
  }
  // A scroll view's viewport hides what its content has scrolled outside it.
  SDL_Rect clip;
  bool clips = ViewportClip(t, &clip);
  if (clips) {
    if (!clips_.empty()) {
      SDL_Rect outer = clips_.back(), both;
      // SDL reports no overlap by returning false, and the empty rectangle set here then ends the
      // branch below.
      if (!SDL_IntersectRect(&outer, &clip, &both)) both = SDL_Rect{0, 0, 0, 0};
      clip = both;
    }
    // Leaves before the push, so there is nothing to pop. The whole subtree is skipped, as none of
    // it could show.
    if (clip.w <= 0 || clip.h <= 0) return;
    clips_.push_back(clip);
    painter_.SetClip(&clips_.back());
  }
  // The clip is already set, so the viewport's own graphics are cut as well. Children come after
  // and cover their parent, and later siblings cover earlier ones.
  for (const auto& comp : go->components())
    if (auto* g = dynamic_cast<engine::Graphic*>(comp.get())) DrawGraphic(g);
  for (engine::Transform* child : t->children()) DrawTree(child, owner);
  if (clips) {
    // Brings back the enclosing clip for the siblings that follow, or none at the outermost level.
    clips_.pop_back();
    painter_.SetClip(clips_.empty() ? nullptr : &clips_.back());
  }
}

// Any graphic that is not a text, image or raw image is drawn as its mesh in plain colour. Group
// alpha is read once here and passed down to be multiplied into the colours.
void UiDrawer::DrawGraphic(engine::Graphic* g) {
  if (!g->IsDrawn() || !g->rectTransform()) return;
  float alpha = engine::CanvasGroup::AlphaAt(g->gameObject());
  if (alpha <= 0.0f) return;
  if (auto* text = dynamic_cast<engine::Text*>(g)) {
    DrawText(text, alpha);
    return;
  }
  if (auto* img = dynamic_cast<engine::Image*>(g)) {
    SDL_Texture* tex = nullptr;
    engine::Rect uv{0, 0, 1, 1};
    if (img->sprite) {
      tex = painter_.TextureFor(img->sprite->texture());
      uv = SpriteUv(*img->sprite);
    }
    bool radial = img->type == engine::Image::Type::Filled && img->fillMethod != engine::Image::FillMethod::Horizontal &&
                  img->fillMethod != engine::Image::FillMethod::Vertical;
    // A complete fill needs no fan and takes the ordinary mesh route.
    if (radial && img->fillAmount() < 1.0f) {
      DrawRadial(img, tex, alpha);
      return;
    }
    DrawMesh(g, tex, uv, alpha);
    return;
  }
  if (auto* raw = dynamic_cast<engine::RawImage*>(g)) {
    DrawMesh(g, raw->texture ? painter_.TextureFor(raw->texture) : nullptr, raw->uvRect, alpha);
    return;
  }
  DrawMesh(g, nullptr, {0, 0, 1, 1}, alpha);
}

void UiDrawer::DrawMesh(engine::Graphic* g, SDL_Texture* texture, engine::Rect uv, float alpha) {
  engine::RectTransform* rt = g->rectTransform();
  // The positions, colours and indices come from the graphic's mesh; this method only fits, tints
  // and maps them.
  const engine::VertexHelper& mesh = g->GetMesh();
  if (mesh.vertices().empty()) return;

  // An image that keeps its sprite's aspect shrinks its quad to fit inside the rectangle.
  engine::Rect r = rt->rect();
  float fitScaleX = 1, fitScaleY = 1;
  if (auto* img = dynamic_cast<engine::Image*>(g); img && img->preserveAspect && img->sprite && r.width > 0 && r.height > 0) {
    const engine::Rect& sr = img->sprite->rect();
    if (sr.width > 0 && sr.height > 0) {
      // A 200 x 100 sprite wants 2 and a square rectangle has 1, so the height is scaled by 0.5; a
      // rectangle that is too wide has its width reduced instead.
      float want = sr.width / sr.height, have = r.width / r.height;
      if (have > want) fitScaleX = want / have;
      else fitScaleY = have / want;
    }
  }
  Vector2 mid = r.center();
  const engine::Color tint = StateTint(g);

  std::vector<SDL_Vertex> verts;
  verts.reserve(mesh.vertices().size());
  for (const engine::UIVertex& v : mesh.vertices()) {
    // Scaling about the centre keeps the fitted picture in the middle of its rectangle; with both
    // factors 1 the point is unchanged.
    Vector2 local{mid.x + (v.position.x - mid.x) * fitScaleX, mid.y + (v.position.y - mid.y) * fitScaleY};
    SDL_Vertex sv;
    sv.position = map_(rt->LocalToScreen(local));
    engine::Color c = Mul(v.color, tint);
    c.a *= alpha;
    sv.color = Painter::ToSdl(c);
    // Mesh uvs run 0..1 with v up; texture rows run top down.
    sv.tex_coord = SDL_FPoint{uv.x + v.uv0.x * uv.width, 1.0f - (uv.y + v.uv0.y * uv.height)};
    verts.push_back(sv);
  }
  painter_.Triangles(verts, mesh.indices(), texture);
}

// Builds a fan of triangles from an origin to points on the rectangle's edge. Empty rectangles
// leave early because the texture positions divide by width and height.
void UiDrawer::DrawRadial(engine::Image* img, SDL_Texture* texture, float alpha) {
  engine::RectTransform* rt = img->rectTransform();
  engine::Rect r = rt->rect();
  float fill = img->fillAmount();
  if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
  // Origin, start direction and sweep, clockwise: a full circle from the bottom, a half
  // circle from the left over the top, a quarter from the top edge of the bottom-left corner.
  Vector2 origin;
  float start, range;
  switch (img->fillMethod) {
    case engine::Image::FillMethod::Radial90:
      origin = {r.x, r.y};
      start = 90.0f;
      range = 90.0f;
      break;
    case engine::Image::FillMethod::Radial180:
      origin = {r.x + r.width * 0.5f, r.y};
      start = 180.0f;
      range = 180.0f;
      break;
    default:
      origin = r.center();
      start = 270.0f;
      range = 360.0f;
      break;
  }
  // Where a ray from the origin at `deg` leaves the rectangle.
  auto edge = [&](float deg) {
    float a = deg * engine::Mathf::Deg2Rad;
    float dx = std::cos(a), dy = std::sin(a);
    // Finds the nearest side the ray meets. From the centre of a 100 x 50 rectangle at 45 degrees
    // the right side is about 70.7 away and the top 35.4, so the top wins. The 1e-6 margins matter
    // for rays along a side: at 180 degrees rounding can leave a tiny negative sine, which would
    // give distance 0 on the bottom edge and collapse the point to the origin.
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (r.x + r.width - origin.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - origin.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.y + r.height - origin.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - origin.y) / dy);
    if (t > 1e8f) t = 0;
    return Vector2{origin.x + dx * t, origin.y + dy * t};
  };
  engine::Rect uv{0, 0, 1, 1};
  if (img->sprite) uv = SpriteUv(*img->sprite);
  engine::Color c = Mul(img->color, StateTint(img));
  c.a *= alpha;
  SDL_Color col = Painter::ToSdl(c);
  auto vertex = [&](Vector2 local) {
    SDL_Vertex v;
    v.position = map_(rt->LocalToScreen(local));
    v.color = col;
    // Texture positions follow the place in the rectangle, so a growing fill uncovers the picture
    // without stretching it.
    float u = (local.x - r.x) / r.width, w = (local.y - r.y) / r.height;
    v.tex_coord = SDL_FPoint{uv.x + u * uv.width, 1.0f - (uv.y + w * uv.height)};
    return v;
  };
  std::vector<SDL_Vertex> verts{vertex(origin)};
  std::vector<int> idx;
  // A full circle gets 64 steps and smaller sweeps their share, so half a circle gets 32; the
  // minimum is 2.
  int steps = std::max(2, static_cast<int>(std::ceil(64.0f * fill * range / 360.0f)));
  for (int i = 0; i <= steps; ++i) {
    // Angles fall as i grows, which is clockwise with y up: a half-filled circle runs from 270
    // through 180 to 90, from the bottom over the left to the top.
    float deg = start - range * fill * static_cast<float>(i) / static_cast<float>(steps);
    verts.push_back(vertex(edge(deg)));
    // Vertex 0 is the origin and rim point i sits at index i + 1, so each triangle joins the
    // previous rim point to the new one. The first rim point has no partner yet.
    if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
  }
  painter_.Triangles(verts, idx, texture);
}

void UiDrawer::DrawText(engine::Text* text, float alpha) {
  engine::RectTransform* rt = text->rectTransform();
  engine::Rect r = rt->rect();
  // Empty text or a collapsed rectangle ends here. TextDrawer would read a width of 0 as no
  // wrapping.
  if (text->text.empty() || r.width <= 0 || r.height <= 0) return;
  TextBox box;
  box.text = text->text;
  box.rich = text->richText;
  box.fontSize = text->fontSize;
  box.style = text->fontStyle;
  box.alignment = text->alignment;
  box.autoSize = text->enableAutoSizing;
  box.minSize = text->fontSizeMin;
  box.maxSize = text->fontSizeMax;
  box.width = r.width;
  box.height = r.height;
  box.color = Mul(text->color, StateTint(text));
  box.color.a *= alpha;

  // A mesh effect (a gradient) tints the label through its rewritten vertex colours.
  std::array<engine::Color, 4> corners{engine::Color::white(), engine::Color::white(), engine::Color::white(),
                                       engine::Color::white()};
  if (!text->gameObject()->GetComponents<engine::BaseMeshEffect>().empty()) {
    const engine::VertexHelper& mesh = text->GetMesh();
    // Four vertices are taken as the corners in the order TextDrawer expects. They then supply the
    // colour, so the box turns white with only the group alpha, and the label's own colour is not
    // multiplied in on top.
    if (mesh.currentVertCount() == 4) {
      box.color = engine::Color{1, 1, 1, alpha};
      for (int i = 0; i < 4; ++i) corners[static_cast<size_t>(i)] = mesh.vertices()[static_cast<size_t>(i)].color;
    }
  }

  Vector2 o = rt->LocalToScreen({r.x, r.y});
  Vector2 ox = rt->LocalToScreen({r.x + 1, r.y});
  // Measures one layout unit along the label's x axis in output pixels. Taking the length keeps it
  // right for rotated labels: an offset of (3, 4) gives 5. A label scaled to nothing is skipped
  // below, since TextDrawer divides by this value.
  float ppu = std::hypot((ox.x - o.x) * map_.sx, (ox.y - o.y) * map_.sy);
  if (ppu <= 1e-4f) return;
  text_.Draw(box, ppu,
             [&](float bx, float by) { return map_(rt->LocalToScreen({r.x + bx, r.y + by})); }, corners);
}

}  // namespace desktop
