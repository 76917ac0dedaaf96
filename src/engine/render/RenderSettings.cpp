#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct RenderState {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
  Color ambient{0.21f, 0.23f, 0.26f, 1.0f};
  float ambientIntensity = 1.0f;
  int quality = 3;
};
RenderState& S() { return Engine::Current().Service<RenderState>(); }
}  // namespace

bool RenderSettings::fog() { return S().fog; }
void RenderSettings::SetFog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(Color c) { S().fogColor = c; }
FogMode RenderSettings::fogMode() { return S().fogMode; }
void RenderSettings::SetFogMode(FogMode m) { S().fogMode = m; }
float RenderSettings::fogDensity() { return S().fogDensity; }
void RenderSettings::SetFogDensity(float d) { S().fogDensity = d; }
float RenderSettings::fogStartDistance() { return S().fogStart; }
void RenderSettings::SetFogStartDistance(float d) { S().fogStart = d; }
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::SetFogEndDistance(float d) { S().fogEnd = d; }
Color RenderSettings::ambientLight() { return S().ambient; }
void RenderSettings::SetAmbientLight(Color c) { S().ambient = c; }
float RenderSettings::ambientIntensity() { return S().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float v) { S().ambientIntensity = v; }

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> kNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  return kNames;
}

int QualitySettings::GetQualityLevel() { return S().quality; }

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  S().quality = level < 0 ? 0 : (level >= kLevelCount ? kLevelCount - 1 : level);
}

}  // namespace engine
