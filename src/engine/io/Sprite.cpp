/*
 * Builds sprites that share ownership of their texture; both factories end in the one constructor,
 * which also takes the texture's name.
 */
#include "engine/io/Sprite.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
  // Reads the member: the parameter has already been moved from.
  if (texture_) name = texture_->name;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
  Rect r;
  if (texture) r = Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return std::make_shared<Sprite>(std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot) {
  return std::make_shared<Sprite>(std::move(texture), rect, pivot);
}

}  // namespace engine
