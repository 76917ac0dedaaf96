#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Fog and ambient light are scene data: every scene starts from these defaults, so a foggy
// drive's fog or a night drive's ambient never carries into the next scene.
struct SceneLighting {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
  Color ambient{0.21f, 0.23f, 0.26f, 1.0f};
  float ambientIntensity = 1.0f;
};

// App-wide: the quality level, and the lighting in force before any scene has loaded.
struct RenderState {
  SceneLighting noScene;
  int quality = 3;
};
RenderState& S() { return Engine::Current().Service<RenderState>(); }

SceneLighting& L() {
  if (Scene* scene = SceneManager::settingsScene()) return scene->Settings<SceneLighting>();
  return S().noScene;
}
}  // namespace

bool RenderSettings::fog() { return L().fog; }
void RenderSettings::SetFog(bool on) { L().fog = on; }
Color RenderSettings::fogColor() { return L().fogColor; }
void RenderSettings::SetFogColor(Color c) { L().fogColor = c; }
FogMode RenderSettings::fogMode() { return L().fogMode; }
void RenderSettings::SetFogMode(FogMode m) { L().fogMode = m; }
float RenderSettings::fogDensity() { return L().fogDensity; }
void RenderSettings::SetFogDensity(float d) { L().fogDensity = d; }
float RenderSettings::fogStartDistance() { return L().fogStart; }
void RenderSettings::SetFogStartDistance(float d) { L().fogStart = d; }
float RenderSettings::fogEndDistance() { return L().fogEnd; }
void RenderSettings::SetFogEndDistance(float d) { L().fogEnd = d; }
Color RenderSettings::ambientLight() { return L().ambient; }
void RenderSettings::SetAmbientLight(Color c) { L().ambient = c; }
float RenderSettings::ambientIntensity() { return L().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float v) { L().ambientIntensity = v; }

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> kNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  return kNames;
}

int QualitySettings::GetQualityLevel() { return S().quality; }

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  S().quality = level < 0 ? 0 : (level >= kLevelCount ? kLevelCount - 1 : level);
}

}  // namespace engine
