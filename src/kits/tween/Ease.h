// The standard family of easing curves. Each maps progress t in 0..1 to an eased fraction
// (0 at t = 0, 1 at t = 1; back and elastic curves overshoot between). Unset stands for the
// library default, OutQuad.
#pragma once

namespace tween {

enum class Ease {
  Unset,
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for progress t (clamped to 0..1).
float Evaluate(Ease ease, float t);

}  // namespace tween
