/*
 * Each function here sets up tweens on one UI object, or on a list of cards, and returns without
 * keeping any state. A null panel, image, label or group ends the call early and its callback is
 * then not run, so a caller must not wait for it. The two vertical popup moves share
 * ScreenHeightInLocalUnits, which makes the point where an opening starts the same as the one
 * where a closing ends.
 */
#include "game/core/ui/AnimationUtils.h"

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

namespace kestovarstudio::Utils::Animation {

// With a screen 1440 pixels high and a parent whose unit covers 1.3333 pixels, the result is 1440
// / 1.3333, about 1080 units. A null panel gets the plain pixel height.
float AnimationUtils::ScreenHeightInLocalUnits(const RectTransform* panel) {
  float pixels = static_cast<float>(Screen::height());
  if (!panel) return pixels;
  // Canvas units are not pixels once the canvas is scaled to a screen other than 1920x1080:
  // measure how many pixels one local unit of the parent covers.
  float pixelsPerUnit = 0;
  if (auto* parent = dynamic_cast<const RectTransform*>(panel->parent())) {
    // Subtracting the two mapped points cancels the parent's own position, and taking the length
    // makes its rotation irrelevant, so only its scale is left.
    Vector2 d = parent->LocalToScreen({0, 1}) - parent->LocalToScreen({0, 0});
    pixelsPerUnit = d.magnitude();
  } else if (Canvas* c = panel->canvas()) {
    pixelsPerUnit = c->scaleFactor();
  }
  // Zero means that neither a parent nor a canvas gave a scale, or that the parent is scaled to
  // nothing; falling back to pixels avoids a division by zero.
  return pixelsPerUnit > 0 ? pixels / pixelsPerUnit : pixels;
}

void AnimationUtils::OpenPopupInVertical(RectTransform* panel, tween::Ease ease, Callback OnComplete, float time) {
  if (!panel) return;
  // The jump comes before the tween, so the slide starts below the screen wherever the panel
  // stood. It also sets local x and z to 0, so a panel with an offset on those axes loses it.
  panel->SetLocalPosition({0, -ScreenHeightInLocalUnits(panel), 0});
  tween::LocalMoveY(panel, 0.0f, time).SetEase(ease).OnComplete(std::move(OnComplete));
}

void AnimationUtils::ClosePopupInVerticle(RectTransform* panel, tween::Ease ease, Callback OnPopupClosed, float time) {
  if (!panel) return;
  // The target is worked out once, when the slide starts; a resize during or after it is not
  // followed here.
  tween::LocalMoveY(panel, -ScreenHeightInLocalUnits(panel), time).SetEase(ease).OnComplete(std::move(OnPopupClosed));
}

void AnimationUtils::ScaleIn(RectTransform* panel, tween::Ease ease, Callback OnComplete, float time,
                             bool timeIndependent) {
  if (!panel) return;
  // No starting scale is set, so a panel already at full size has nothing to grow from; the caller
  // has to shrink it beforehand.
  tween::Scale(panel, Vector3::one(), time).SetEase(ease).SetUpdate(timeIndependent).OnComplete(std::move(OnComplete));
}

void AnimationUtils::ScaleOut(RectTransform* panel, tween::Ease ease, Callback OnComplete, float time,
                              bool timeIndependent) {
  if (!panel) return;
  tween::Scale(panel, Vector3::zero(), time).SetEase(ease).SetUpdate(timeIndependent).OnComplete(std::move(OnComplete));
}

void AnimationUtils::ChangeButtonColor(Image* image, Color targetColor, float time, Callback OnComplete) {
  if (!image) return;
  tween::Tint(image, targetColor, time).SetEase(tween::Ease::InOutCirc).OnComplete(std::move(OnComplete));
}

void AnimationUtils::ChangeTextColor(Text* label, Color targetColor, float time, Callback OnComplete) {
  if (!label) return;
  tween::Tint(label, targetColor, time).SetEase(tween::Ease::InOutCirc).OnComplete(std::move(OnComplete));
}

void AnimationUtils::ScrollContentCardScaleAnimation(const std::vector<Transform*>& cards, float duration,
                                                     tween::Ease ease, Callback OnComplete, bool timeIndependent) {
  for (Transform* card : cards) {
    if (!card) continue;
    // Only x starts at 0, so a card unfolds in width while keeping its full height.
    card->SetLocalScale({0, 1, 1});
    tween::Scale(card, Vector3::one(), duration).SetEase(ease).SetUpdate(timeIndependent);
  }
  engine::Invoke(OnComplete);
}

void AnimationUtils::FadeInOutAnimation(CanvasGroup* group, float alpha, float time, tween::Ease ease,
                                        Callback OnComplete, bool timeIndependent, float delay) {
  if (!group) return;
  tween::Fade(group, alpha, time)
      .SetEase(ease)
      .SetUpdate(timeIndependent)
      .SetDelay(delay)
      .OnComplete(std::move(OnComplete));
}

void AnimationUtils::TmpTextCounterAnimation(Text* label, int startValue, int endValue, tween::Ease ease, float time,
                                             Callback OnComplete, bool timeIndependent) {
  if (!label) return;
  tween::Counter(label, startValue, endValue, time)
      .SetEase(ease)
      .SetUpdate(timeIndependent)
      .OnComplete(std::move(OnComplete));
}

void AnimationUtils::FadeInOutAnimationLoop(CanvasGroup* group, float startValue, float endValue, float time,
                                            tween::Ease ease, Callback OnComplete, bool timeIndependent, float delay) {
  if (!group) return;
  // Set before the delayed tween, so the group already shows startValue during the delay and the
  // back-and-forth runs between the two given values.
  group->alpha = startValue;
  tween::Fade(group, endValue, time)
      .SetEase(ease)
      .SetUpdate(timeIndependent)
      .SetDelay(delay)
      .SetLoops(-1, tween::LoopType::Yoyo)
      .OnComplete(std::move(OnComplete));
}

void AnimationUtils::StopFadeAnimation(CanvasGroup* group) {
  // A stopped loop can leave alpha anywhere between its two ends, so a caller that needs a
  // definite value sets it after this call.
  if (group) tween::Kill(group);
}

}  // namespace kestovarstudio::Utils::Animation
