// Where the textures of a livery go: per material of a model, which texture name fills which
// slot. The material is the asset the template and all its instances share, so dressing it
// dresses every instance of the model at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/driving/train/TrainTypes.h"

namespace engine {
class Material;
}

struct DLCTextureBuilder {
  std::string texureName;  // key looked up in a texture map
  DLCTextureType dLCTextureType = DLCTextureType::ALBEDO;
};

struct DLCTextureModelBuilder {
  std::string name;  // a label
  std::shared_ptr<engine::Material> material;
  std::vector<DLCTextureBuilder> dLCTextureBuilder;
};

struct DLCTextureModel {
  std::vector<DLCTextureModelBuilder> dLCTextureModelBuilders;
};
