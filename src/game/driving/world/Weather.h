// The weather of a drive: the preset the player picks in the menu (one data asset per weather,
// kept in UsefulApi::WeatherPreset) and the lamp records the route scene lights with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/ui/UsefulApi.h"  // the coach kind
#include "kits/sky/ColorGradient.h"

namespace engine {
class Material;
}

enum class WeatherType : std::int32_t { Clear = 0, Cloudy = 1, Rain = 2, Fog = 3, ThunderStrom = 4, Night = 5 };

class WeatherPreset {
 public:
  std::string name;              // the asset's name ("Fog"); empty for one made in code
  float Hour = 12.0f;            // hour of the sky's day cycle
  float Contrast = 1.0f;         // sky atmosphere contrast
  float LightIntensity = 1.0f;   // daylight intensity
  float ambientMultiplier = 1.0f;
  sky::ColorGradient defaultCloudColor;
  sky::ColorGradient cloudyDarkColor;
  bool ProgressiveTime = false;  // the sky's clock runs on
  bool canShowWeatherButton = false;
  bool darkClouds = false;       // cloudyDarkColor instead of defaultCloudColor
  bool requirePostEffect = false;
  bool requireBloom = false;
  float bloomIntensity = 0.0f;
  bool isStationLightRequired = false;
  bool disableTraffic = false;
  WeatherType weatherType = WeatherType::Clear;
};

// An emissive lamp of the scene and the colour it glows in.
struct NightLights {
  std::shared_ptr<engine::Material> light;
  engine::Color lightColor = engine::Color::white();
};

struct coachLightData {
  std::shared_ptr<engine::Material> coachLight;
  engine::Color lightColor = engine::Color::white();
};

struct CoachLightsModel {
  kestovarstudio::custommode::SelectionApi::Coach coach{};  // None (0) by default
  std::vector<coachLightData> coachLight;
};
