// The time-of-day sky: the scene's single sky holds the hour of its day cycle and the values
// the game sets (daylight intensity, ambient multiplier, cloud colour, atmosphere contrast).
// From the hour it derives the sun's colour, height and intensity and the ambient light, and
// applies them to its `sun` light and the scene's ambient light after every frame.
//
// A SkyClock moves the hour on while its progress-time switch is on; LightRays are the sky's
// light-shaft effect, drawn while enabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "kits/sky/ColorGradient.h"

namespace engine {
class Light;
}

namespace sky {

class Sky : public engine::Component {
 public:
  // The scene's sky: the first one awoken; empty once it is destroyed.
  static inline engine::Ref<Sky> Instance;

  float Hour = 12.0f;             // 0..24, wraps
  float LightIntensity = 1.0f;    // daylight intensity at noon
  float AmbientMultiplier = 1.0f;
  float Contrast = 1.0f;          // atmosphere contrast
  ColorGradient CloudColor{{{0, engine::Color::white()}, {1, engine::Color::white()}}};
  engine::Ref<engine::Light> sun;

  void SetHour(float hour);  // wrapped into 0..24
  // True between 6:00 and 18:00.
  bool IsDay() const;
  // Sun height: 1 at noon, 0 at 6:00 and 18:00, below 0 at night.
  float SunHeight() const;
  // Light colour for the hour: warm near sunrise and sunset, white at noon, a dim blue at night.
  engine::Color LightColor() const;
  // Intensity of the sun light for the hour (moonlight at night).
  float CurrentLightIntensity() const;
  // The cloud colour for the hour (the gradient evaluated at hour / 24).
  engine::Color CurrentCloudColor() const;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
};

// Moves its sky's hour on while `ProgressTime` is set: a full day of 24 hours takes
// `DayLengthInMinutes` of game time.
class SkyClock : public engine::Component {
 public:
  engine::Ref<Sky> sky;  // the scene's sky when empty
  bool ProgressTime = true;
  float DayLengthInMinutes = 30.0f;

  void Update() override;
};

// Light shafts from the sun: scene data for the front end, drawn while enabled.
class LightRays : public engine::Component {
 public:
  float Intensity = 0.5f;
};

}  // namespace sky
