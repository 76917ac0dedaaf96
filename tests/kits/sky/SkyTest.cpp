/*
 * Checks the sky's colours and its time of day. A gradient blends colours between keys, the sky
 * sets the sun's light from its hour, and the clock moves that hour on while it is switched on.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "kits/sky/ColorGradient.h"
#include "kits/sky/Sky.h"

using namespace engine;

namespace {

class SkyTest : public testing_support::EngineTest {};

TEST(ColorGradient, BlendsBetweenKeysAndHoldsTheEnds) {
  sky::ColorGradient g{{{0.25f, Color{0, 0, 0, 1}}, {0.75f, Color{1, 0.5f, 0, 1}}}};
  struct Case {
    float t;
    // Halfway between the keys, at 0.5, each channel is halfway too: red 0.5, green 0.25.
    float r, g;
  } cases[] = {{0, 0, 0}, {0.25f, 0, 0}, {0.5f, 0.5f, 0.25f}, {0.75f, 1, 0.5f}, {1, 1, 0.5f}};
  for (const auto& c : cases) {
    Color v = g.Evaluate(c.t);
    EXPECT_FLOAT_EQ(v.r, c.r) << c.t;
    EXPECT_FLOAT_EQ(v.g, c.g) << c.t;
  }
  // A gradient without keys gives opaque white, all four channels 1.
  Color w = sky::ColorGradient{}.Evaluate(0.3f);
  EXPECT_FLOAT_EQ(w.r + w.g + w.b + w.a, 4.0f);
}

TEST_F(SkyTest, LightFollowsTheHour) {
  auto* go = GameObject::Create("Sky");
  auto* s = go->AddComponent<sky::Sky>();
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  s->sun = sun;
  EXPECT_EQ(sky::Sky::Instance.get(), s);
  s->SetHour(12);
  Step();
  Color noon = sun->color;
  float noonIntensity = sun->intensity;
  // The light is read only after a step, once the sky has applied the new hour.
  s->SetHour(6.5f);
  Step();
  Color dawn = sun->color;
  s->SetHour(0);
  Step();
  Color night = sun->color;
  EXPECT_GT(noon.b, dawn.b);         // the low sun is warm
  EXPECT_GT(night.b, night.r);       // night is bluish
  EXPECT_LT(sun->intensity, noonIntensity);
  EXPECT_GT(RenderSettings::ambientLight().r, -0.001f);
  // Hours wrap in both directions and over several days: -1 becomes 23, and 49 loses two days to
  // become 1.
  s->SetHour(-1);
  EXPECT_FLOAT_EQ(s->Hour, 23.0f);
  s->SetHour(49);
  EXPECT_FLOAT_EQ(s->Hour, 1.0f);
}

TEST_F(SkyTest, ClockRunsTheDayOnlyWhileSwitchedOn) {
  auto* go = GameObject::Create("Sky");
  auto* s = go->AddComponent<sky::Sky>();
  auto* clock = go->AddComponent<sky::SkyClock>();
  clock->DayLengthInMinutes = 1;  // 24 h in 60 s: 0.4 h per second
  s->SetHour(10);
  RunFor(5.0);
  EXPECT_NEAR(s->Hour, 12.0f, 0.05f);
  clock->ProgressTime = false;
  RunFor(5.0);
  EXPECT_NEAR(s->Hour, 12.0f, 0.05f);
  clock->ProgressTime = true;
  // 32.5 s add 13 h, and 12 + 13 = 25 wraps to 1.
  RunFor(32.5);
  EXPECT_NEAR(s->Hour, 1.0f, 0.05f);  // wrapped past midnight
}

}  // namespace
