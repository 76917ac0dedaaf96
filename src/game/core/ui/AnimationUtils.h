// One-line tween operations for the game's UI: panels that slide up from below the screen and
// back, panels that scale in and out, colour changes, cards that grow into place, canvas-group
// fades (once, or endlessly back and forth) and number counters on labels. Each starts its
// tweens and returns at once; its callback (skipped when empty) reports the end. "Scaled"
// tweens follow the game's time scale; `timeIndependent` ones ignore it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/tween/Ease.h"

namespace kestovarstudio::Utils::Animation {

using Callback = std::function<void()>;

class AnimationUtils {
 public:
  // Puts the panel one screen height below its resting place, at local (0, -screen height, 0),
  // then moves its local y to 0. Scaled. Nothing happens for an absent panel. The screen
  // height is measured in the panel's local units (ScreenHeightInLocalUnits), so the panel
  // starts and ends wholly below the screen at any screen size.
  static void OpenPopupInVertical(engine::RectTransform* panel, tween::Ease ease, Callback OnComplete, float time);
  // Moves the panel's local y to -screen height (x and z stay). Scaled.
  static void ClosePopupInVerticle(engine::RectTransform* panel, tween::Ease ease, Callback OnPopupClosed, float time);
  // The screen's height in the units of the panel's local position: screen pixels over the
  // pixels one unit of its parent spans (canvas units on a root canvas; 1080 at 1920x1080).
  static float ScreenHeightInLocalUnits(const engine::RectTransform* panel);
  static void ScaleIn(engine::RectTransform* panel, tween::Ease ease, Callback OnComplete, float time,
                      bool timeIndependent);
  static void ScaleOut(engine::RectTransform* panel, tween::Ease ease, Callback OnComplete, float time,
                       bool timeIndependent);
  // Colour changes with the in-out circular ease, scaled.
  static void ChangeButtonColor(engine::Image* image, engine::Color targetColor, float time, Callback OnComplete);
  static void ChangeTextColor(engine::Text* label, engine::Color targetColor, float time, Callback OnComplete);
  // Sets every card's scale to (0, 1, 1), then grows them all to (1, 1, 1) together.
  // OnComplete runs at once, right after the tweens start (also for an empty list).
  static void ScrollContentCardScaleAnimation(const std::vector<engine::Transform*>& cards, float duration,
                                              tween::Ease ease, Callback OnComplete, bool timeIndependent);
  template <class Range>
  static void ScrollContentCardScaleAnimation(const Range& cards, float duration, tween::Ease ease,
                                              Callback OnComplete, bool timeIndependent) {
    std::vector<engine::Transform*> list;
    for (const auto& c : cards) list.push_back(ToTransform(c));
    ScrollContentCardScaleAnimation(list, duration, ease, std::move(OnComplete), timeIndependent);
  }
  // Canvas-group alpha from where it stands to `alpha`, after `delay` seconds.
  static void FadeInOutAnimation(engine::CanvasGroup* group, float alpha, float time, tween::Ease ease,
                                 Callback OnComplete, bool timeIndependent, float delay);
  // Counts the label from startValue to endValue as an integer with "," between thousands
  // whatever the device's language ("12,500").
  static void TmpTextCounterAnimation(engine::Text* label, int startValue, int endValue, tween::Ease ease,
                                      float time, Callback OnComplete, bool timeIndependent);
  // Alpha to startValue at once; after `delay`, to endValue and back, endlessly. OnComplete is
  // never reached.
  static void FadeInOutAnimationLoop(engine::CanvasGroup* group, float startValue, float endValue, float time,
                                     tween::Ease ease, Callback OnComplete, bool timeIndependent, float delay);
  // Stops every tween of the group where it stands; no completion runs.
  static void StopFadeAnimation(engine::CanvasGroup* group);

 private:
  static engine::Transform* ToTransform(engine::Transform* t) { return t; }
  template <class T>
  static engine::Transform* ToTransform(const engine::Ref<T>& r) { return r.get(); }
};

}  // namespace kestovarstudio::Utils::Animation
