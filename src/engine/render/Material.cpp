/*
 * Holds a surface's look as maps from name to value; setters write them, and getters look names up
 * without adding entries. Each setter defined here also raises the revision, even when the value
 * is the same as before.
 */
#include "engine/render/Material.h"

#include "engine/io/Texture2D.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::string name) { return std::make_shared<Material>(std::move(name)); }

// Name and shader are copied by hand because CopyPropertiesFromMaterial leaves them alone.
// Textures are shared with the source, not cloned.
std::shared_ptr<Material> Material::CreateCopy(const Material& source) {
  auto m = std::make_shared<Material>(source.name);
  m->shader = source.shader;
  m->CopyPropertiesFromMaterial(source);
  return m;
}

void Material::SetTexture(const std::string& slot, std::shared_ptr<Texture2D> texture) {
  // A null texture still leaves an entry, so HasTexture is then false while HasProperty is true.
  textures_[slot] = std::move(texture);
  ++revision_;
}

void Material::SetTextureOffset(const std::string& slot, Vector2 offset) {
  offsets_[slot] = offset;
  ++revision_;
}

Vector2 Material::GetTextureOffset(const std::string& slot) const {
  auto it = offsets_.find(slot);
  return it == offsets_.end() ? Vector2{} : it->second;
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& slot) const {
  auto it = textures_.find(slot);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasTexture(const std::string& slot) const { return GetTexture(slot) != nullptr; }

void Material::SetColor(const std::string& name, Color c) {
  colors_[name] = c;
  ++revision_;
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  return name == "_Color" ? Color::white() : Color::clear();
}

bool Material::HasColor(const std::string& name) const { return colors_.count(name) > 0; }

void Material::SetFloat(const std::string& name, float v) {
  floats_[name] = v;
  ++revision_;
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(const std::string& name) const {
  return textures_.count(name) || colors_.count(name) || floats_.count(name);
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
  textures_ = source.textures_;
  colors_ = source.colors_;
  floats_ = source.floats_;
  offsets_ = source.offsets_;
  keywords_ = source.keywords_;
  // The material's own count goes on and the source's is not taken over: copying from one at 40
  // into one at 3 gives 4.
  ++revision_;
}

}  // namespace engine
