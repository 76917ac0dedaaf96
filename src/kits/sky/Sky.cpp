/*
 * Derives the light from one number, the sine-shaped sun height for the hour. SkyClock advances
 * the hour in Update, and Sky applies the colours and intensities in LateUpdate. Ambient light is
 * set even when there is no `sun`.
 */
#include "kits/sky/Sky.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

using engine::Color;

namespace sky {

namespace {
constexpr float kPi = 3.14159265f;

Color Lerp(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void Sky::Awake() {
  // A later sky leaves the first in place, and OnDestroy clears the reference only for the sky
  // that holds it.
  if (!Instance) Instance = this;
}

void Sky::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void Sky::SetHour(float hour) {
  // fmod keeps the sign, so -1 stays -1 and needs 24 added to become 23; 25 becomes 1.
  float h = std::fmod(hour, 24.0f);
  Hour = h < 0 ? h + 24.0f : h;
}

bool Sky::IsDay() const { return Hour >= 6.0f && Hour < 18.0f; }

float Sky::SunHeight() const { return std::sin((Hour - 6.0f) / 12.0f * kPi); }

// Both branches start from dawn at height 0, so the colour does not jump at the horizon. Lerp
// clamps its fraction: the noon colour is reached at height 0.5, which is 8:00, and holds until
// 16:00.
Color Sky::LightColor() const {
  const Color night{0.35f, 0.42f, 0.62f, 1.0f};
  const Color dawn{1.0f, 0.55f, 0.3f, 1.0f};
  const Color noon{1.0f, 0.98f, 0.94f, 1.0f};
  float h = SunHeight();
  if (h <= 0) return Lerp(dawn, night, -h * 4.0f);  // the glow fades within the first hour or so
  return Lerp(dawn, noon, h * 2.0f);
}

float Sky::CurrentLightIntensity() const {
  float h = SunHeight();
  if (h <= 0) return 0.1f * LightIntensity;
  // The floor equals the night value, so the intensity does not drop to zero around sunrise and
  // sunset.
  return LightIntensity * std::max(0.1f, h);
}

Color Sky::CurrentCloudColor() const { return CloudColor.Evaluate(Hour / 24.0f); }

void Sky::LateUpdate() {
  if (engine::Light* l = sun.get()) {
    l->color = LightColor();
    l->intensity = CurrentLightIntensity();
    // The sun climbs with the hour to 60 degrees at noon and sinks below the horizon at night.
    l->transform()->SetEulerAngles({60.0f * SunHeight(), -30.0f, 0.0f});
  }
  Color c = LightColor();
  float a = AmbientMultiplier * (0.08f + 0.16f * std::max(0.0f, SunHeight()));  // about the engine default at noon
  engine::RenderSettings::SetAmbientLight({c.r * a, c.g * a, c.b * a, 1.0f});
  engine::RenderSettings::SetAmbientIntensity(AmbientMultiplier);
}

void SkyClock::Update() {
  Sky* s = sky ? sky.get() : Sky::Instance.get();
  if (!s || !ProgressTime || DayLengthInMinutes <= 0) return;
  // With 30 minutes to a day, one second adds 24 / 1800 hours, or 48 seconds of sky time.
  s->SetHour(s->Hour + engine::Time::DeltaTime() * 24.0f / (DayLengthInMinutes * 60.0f));
}

}  // namespace sky
