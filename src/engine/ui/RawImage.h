// RawImage: a whole texture (or a part of it, by uvRect) drawn in a rectangle.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture2D> texture;
  // The part of the texture shown, in 0..1 texture coordinates.
  Rect uvRect{0, 0, 1, 1};
};

}  // namespace engine
