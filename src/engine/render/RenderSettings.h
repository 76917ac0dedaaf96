// Rendering settings. Fog and ambient light belong to the scene: each scene starts from the
// defaults below and what its builder or its components set; a load never inherits them from
// the scene before (see Scene.h, per-scene settings). The quality level is app-wide.
// Defaults: no fog; grey (0.5) exponential-squared fog of density 0.01, linear 0..300 m;
// ambient (0.21, 0.23, 0.26) at intensity 1.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  static bool fog();
  static void SetFog(bool on);
  static Color fogColor();
  static void SetFogColor(Color c);
  static FogMode fogMode();
  static void SetFogMode(FogMode m);
  static float fogDensity();  // exponential modes
  static void SetFogDensity(float d);
  static float fogStartDistance();  // linear mode, metres
  static void SetFogStartDistance(float d);
  static float fogEndDistance();
  static void SetFogEndDistance(float d);
  static Color ambientLight();
  static void SetAmbientLight(Color c);
  static float ambientIntensity();
  static void SetAmbientIntensity(float v);
};

// Quality levels 0 (lowest) to 5 (highest), by name.
class QualitySettings {
 public:
  static constexpr int kLevelCount = 6;
  // "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
  static const std::vector<std::string>& names();
  // Starts at 3 ("High").
  static int GetQualityLevel();
  // Levels outside 0..5 are clamped into range.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace engine
