// DLCLoaderService: dresses shared materials with the textures of a livery. For each material
// of the model, each entry whose texture name the map holds sets that texture on the entry's
// slot and enables the slot's keyword. A name missing from the map leaves the material as it
// was; ROUGHNESS has no slot and changes nothing.
#pragma once

#include <map>
#include <string>

#include "game/driving/train/IDLCLoader.h"

class DLCLoaderService : public IDLCLoader {
 public:
  DLCLoaderService() = default;

  void AssignTexture(const DLCTextureModel& model, const TextureMap& loadedTextures) override;

  // Material texture property of each slot: ALBEDO "_MainTex", NORMAL "_BumpMap",
  // HEIGHT "_ParallaxMap".
  static const std::map<DLCTextureType, std::string>& texturePropertyMap();
  // Keyword each slot needs: NORMAL "_NORMALMAP", HEIGHT "_PARALLAXMAP".
  static const std::map<DLCTextureType, std::string>& keywords();

 private:
  void ValidateAndAssignTexture(engine::Material& material, const DLCTextureBuilder& entry,
                                const std::shared_ptr<engine::Texture2D>& texture);
};
