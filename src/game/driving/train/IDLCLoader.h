// Puts livery textures into the material slots a model's texture model names.
#pragma once

#include "game/driving/train/DLCTextureModel.h"
#include "game/driving/train/TrainSelector.h"

class IDLCLoader {
 public:
  virtual ~IDLCLoader() = default;
  virtual void AssignTexture(const DLCTextureModel& model, const TextureMap& loadedTextures) = 0;
};
