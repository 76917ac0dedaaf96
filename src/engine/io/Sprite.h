// A rectangle of a texture, as UI images show it. The texture is shared, never copied.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/io/Texture2D.h"

namespace engine {

class Sprite {
 public:
  Sprite() = default;
  // `rect` is in pixels of the texture; pivot is relative to the rect (0.5, 0.5 = centre).
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = Vector2{0.5f, 0.5f});

  // The whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 pivot = Vector2{0.5f, 0.5f});

  std::string name;

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  const Vector2& pivot() const { return pivot_; }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
