// UiDrawer: draws every screen-space canvas over the world. Root canvases (and nested ones
// that override sorting) draw in rising sorting order; inside one, objects draw depth first
// in sibling order, so later siblings cover earlier ones, exactly the order the event system
// uses to find the topmost control. A graphic is drawn with its mesh (after mesh effects) and
// its colour's alpha times every canvas group above it.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Canvas;
class Graphic;
class GameObject;
class Image;
class RawImage;
class Text;
class Transform;
}  // namespace engine

namespace desktop {

class Painter;
class TextDrawer;

// Engine screen points (origin bottom-left, Screen size) to output pixels (origin top-left).
struct ScreenToOutput {
  float sx = 1, sy = 1;
  float outHeight = 0;
  static ScreenToOutput For(const Painter& p);
  SDL_FPoint operator()(engine::Vector2 screen) const { return {screen.x * sx, outHeight - screen.y * sy}; }
};

class UiDrawer {
 public:
  UiDrawer(Painter& painter, TextDrawer& text);
  void Draw();

 private:
  void DrawCanvas(engine::Canvas* canvas);
  void DrawTree(engine::Transform* t, engine::Canvas* owner);
  void DrawGraphic(engine::Graphic* g);
  void DrawMesh(engine::Graphic* g, SDL_Texture* texture, engine::Rect uv, float alpha);
  void DrawRadial(engine::Image* img, SDL_Texture* texture, float alpha);
  void DrawText(engine::Text* text, float alpha);

  // The viewport rectangle that `t` clips its subtree to (it is a scroll view's viewport), in
  // output pixels; false when it clips nothing.
  bool ViewportClip(engine::Transform* t, SDL_Rect* out) const;

  Painter& painter_;
  TextDrawer& text_;
  ScreenToOutput map_;
  std::vector<SDL_Rect> clips_;  // nested viewports, innermost last
};

}  // namespace desktop
