/*
 * Walks a model's texture entries and, for each name found in the loaded map, writes that texture
 * to a property of the entry's material. Two static tables, built on first use, translate the slot
 * type into the property name and the shader keyword.
 */
#include "game/driving/train/DLCLoaderService.h"

#include "engine/io/Texture2D.h"
#include "engine/render/Material.h"

const std::map<DLCTextureType, std::string>& DLCLoaderService::texturePropertyMap() {
  static const std::map<DLCTextureType, std::string> m{
      {DLCTextureType::ALBEDO, "_MainTex"}, {DLCTextureType::NORMAL, "_BumpMap"}, {DLCTextureType::HEIGHT, "_ParallaxMap"}};
  return m;
}

const std::map<DLCTextureType, std::string>& DLCLoaderService::keywords() {
  static const std::map<DLCTextureType, std::string> m{{DLCTextureType::NORMAL, "_NORMALMAP"},
                                                       {DLCTextureType::HEIGHT, "_PARALLAXMAP"}};
  return m;
}

void DLCLoaderService::AssignTexture(const DLCTextureModel& model, const TextureMap& loadedTextures) {
  for (const auto& builder : model.dLCTextureModelBuilders) {
    if (!builder.material) continue;
    for (const auto& entry : builder.dLCTextureBuilder) {
      auto it = loadedTextures.find(entry.texureName);
      if (it != loadedTextures.end()) ValidateAndAssignTexture(*builder.material, entry, it->second);
    }
  }
}

void DLCLoaderService::ValidateAndAssignTexture(engine::Material& material, const DLCTextureBuilder& entry,
                                                const std::shared_ptr<engine::Texture2D>& texture) {
  auto slot = texturePropertyMap().find(entry.dLCTextureType);
  if (slot != texturePropertyMap().end()) material.SetTexture(slot->second, texture);
  // Looked up apart from the property because the tables differ: ALBEDO sets _MainTex and enables
  // no keyword, while NORMAL sets _BumpMap and also enables _NORMALMAP.
  auto keyword = keywords().find(entry.dLCTextureType);
  if (keyword != keywords().end()) material.EnableKeyword(keyword->second);
}
