/*
 * Runs one banner at a time. Show claims the isShowing flag and starts AlertRoutine, which fills
 * in the text, icon and glow colours, slides the panel in, waits out the duration and slides it
 * away again. The slides and the glow are tweens that run beside the routine, and CloseAlert
 * clears the flag so that the next Show is accepted.
 */
#include "game/driving/controls/HUDAlert.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ui/AnimationUtils.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;
using kestovarstudio::Utils::Animation::AnimationUtils;

engine::Ref<HUDAlert> HUDAlert::instance;

namespace {
engine::StaticReset staticReset("HUDAlert", [] { HUDAlert::instance.reset(); });
}  // namespace

void HUDAlert::Awake() {
  // The first alert keeps the slot; a later one destroys its whole game object.
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void HUDAlert::Show(const std::string& heading, std::shared_ptr<Sprite> iconSprite, HUDAlertColor color, float duration) {
  if (isShowing) return;
  isShowing = true;
  StartRoutine(AlertRoutine(heading, std::move(iconSprite), color, duration));
}

Routine HUDAlert::AlertRoutine(std::string heading, std::shared_ptr<Sprite> iconSprite, HUDAlertColor color,
                               float duration) {
  if (message) message->text = heading;
  if (icon) icon->sprite = std::move(iconSprite);
  auto index = static_cast<size_t>(color);
  // A colour past the end of the list leaves the glow as it was: with two entries, index 2 is
  // skipped.
  if (index < hudAlertColor.size()) {
    if (Glow1) Glow1->color = hudAlertColor[index];
    if (Glow2) Glow2->color = hudAlertColor[index];
  }
  AnimationUtils::FadeInOutAnimationLoop(GlowCanvasGroup.get(), 0.5f, 1.0f, 2.0f, tween::Ease::InSine, {}, false, 0);
  OpenAlert(HUDAlertRef.get());
  co_await WaitForSeconds{duration};
  CloseAlert(HUDAlertRef.get());
}

void HUDAlert::OpenAlert(RectTransform* panel) {
  if (!panel) return;
  panel->SetLocalPosition({0, static_cast<float>(Screen::height()), 0});
  panel->gameObject()->SetActive(true);
  tween::LocalMoveY(panel, -67.412f, 0.5f).SetEase(tween::Ease::OutQuad);
}

void HUDAlert::CloseAlert(RectTransform* panel) {
  if (panel) {
    // The panel may be destroyed during the 0.5 s slide, so the callback holds a Ref and tests it.
    Ref<GameObject> go = panel->gameObject();
    tween::LocalMoveY(panel, static_cast<float>(Screen::height()), 0.5f)
        .SetEase(tween::Ease::OutQuad)
        .OnComplete([go] {
          if (go) go->SetActive(false);
        });
  }
  // The endless glow loop has to end first, or it would compete with the fade to 0.
  AnimationUtils::StopFadeAnimation(GlowCanvasGroup.get());
  AnimationUtils::FadeInOutAnimation(GlowCanvasGroup.get(), 0.0f, 2.0f, tween::Ease::OutSine, {}, false, 0);
  isShowing = false;
}
