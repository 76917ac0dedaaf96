/*
 * Pins the easing curves by worked sample values and by their two ends. The parameterised test
 * passes each sample's progress to Evaluate and allows an error of 1e-5. The second test walks the
 * enum by number, so a curve with no sample row still has its ends checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kits/tween/Ease.h"

using namespace tween;

struct EasePoint {
  Ease ease;
  float t;
  float expected;  // worked out by hand from the curve's formula
};

class EaseFormula : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseFormula, MatchesTheCurveAtSamplePoints) {
  EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-5f);
}

// Unset gives the same 0.75 as OutQuad, 1 - 0.5^2, so a tween with no ease set must not fall back
// to Linear. InOutExpo at 0.25 is 2^(20 * 0.25 - 10) / 2 = 1/64 = 0.015625.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseFormula,
    ::testing::Values(EasePoint{Ease::Linear, 0.3f, 0.3f}, EasePoint{Ease::Unset, 0.5f, 0.75f},
                      EasePoint{Ease::OutQuad, 0.5f, 0.75f}, EasePoint{Ease::InQuad, 0.5f, 0.25f},
                      EasePoint{Ease::OutCubic, 0.5f, 0.875f}, EasePoint{Ease::InOutCubic, 0.25f, 0.0625f},
                      EasePoint{Ease::InOutCubic, 0.75f, 0.9375f}, EasePoint{Ease::OutQuint, 0.5f, 0.96875f},
                      EasePoint{Ease::OutExpo, 0.5f, 0.96875f}, EasePoint{Ease::InOutExpo, 0.25f, 0.015625f},
                      EasePoint{Ease::InOutExpo, 0.75f, 0.984375f}, EasePoint{Ease::InOutCirc, 0.25f, 0.0669873f},
                      EasePoint{Ease::InOutSine, 0.25f, 0.1464466f}, EasePoint{Ease::OutBack, 0.5f, 1.0876975f},
                      EasePoint{Ease::InBack, 0.5f, -0.0876975f}, EasePoint{Ease::OutBounce, 0.5f, 0.765625f},
                      EasePoint{Ease::InBounce, 0.5f, 0.234375f},
                      EasePoint{Ease::OutElastic, 0.1f, 1.25f},  // 2^-1 * sin(0.25 * 2pi/3) + 1
                      EasePoint{Ease::Linear, 1.5f, 1.0f}));     // progress is clamped

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The loop needs Unset to be the lowest enumerator, InOutBounce the highest, and no gaps between
  // them.
  for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f);
  }
}
