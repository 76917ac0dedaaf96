// Material: the look of a surface, as plain data a front end draws: textures by slot name
// ("_MainTex", "_BumpMap", ...), colours ("_Color", "_EmissionColor"), floats and shader
// keywords ("_EMISSION", "_NORMALMAP"). Materials are shared assets held by std::shared_ptr:
// a template's renderers and every instance made from it point at the same Material, so
// changing it changes them all. Nothing here clones a material behind the caller's back.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

class Material {
 public:
  Material() = default;
  explicit Material(std::string name) : name(std::move(name)) {}
  // A new material with the same properties (an explicit copy, for code that wants one).
  static std::shared_ptr<Material> Create(std::string name = "");
  static std::shared_ptr<Material> CreateCopy(const Material& source);

  std::string name;
  std::string shader = "Standard";

  // --- Textures by slot ---
  void SetTexture(const std::string& slot, std::shared_ptr<Texture2D> texture);
  // Empty when the slot holds none.
  std::shared_ptr<Texture2D> GetTexture(const std::string& slot) const;
  bool HasTexture(const std::string& slot) const;
  // "_MainTex".
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }

  // Offset of a texture slot's coordinates (scrolling textures); zero until set. Setting one
  // does not make the slot a property of the material.
  void SetTextureOffset(const std::string& slot, Vector2 offset);
  Vector2 GetTextureOffset(const std::string& slot) const;

  // --- Colours and floats ---
  void SetColor(const std::string& name, Color c);
  // Black with alpha 0 when unset, except "_Color" which is white until set.
  Color GetColor(const std::string& name) const;
  bool HasColor(const std::string& name) const;
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;  // 0 when unset

  // Whether the material has any property (texture, colour or float) of this name.
  bool HasProperty(const std::string& name) const;

  // --- Keywords ---
  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
  const std::set<std::string>& shaderKeywords() const { return keywords_; }

  // Every property and keyword of `source` (name and shader kept).
  void CopyPropertiesFromMaterial(const Material& source);

  // Grows by one on every change, so a front end can tell when to re-upload.
  unsigned long long revision() const { return revision_; }

 private:
  std::map<std::string, std::shared_ptr<Texture2D>> textures_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector2> offsets_;
  std::set<std::string> keywords_;
  unsigned long long revision_ = 0;
};

}  // namespace engine
