/*
 * Builds a fresh map of a livery's textures on each call, sharing the textures themselves.
 */
#include "game/services/selection/SelectionModels.h"

#include "engine/io/Texture2D.h"

std::shared_ptr<TextureMap> TrainTexture::GetTexure() const {
  auto map = std::make_shared<TextureMap>();
  for (const auto& t : textures)
    if (t) map->emplace(t->name, t);
  return map;
}
