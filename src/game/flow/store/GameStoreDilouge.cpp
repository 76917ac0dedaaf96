/*
 * Shows and hides the dialog by fading two canvas groups, the background and the popup, side by
 * side. Show refills the texts and swaps the primary button's action while the fade-in begins, so
 * one dialog object can serve one caller after another. Both ways of closing end in FadeOut, and a
 * group is deactivated when its own fade-out completes.
 */
#include "game/flow/store/GameStoreDilouge.h"

#include "engine/core/GameObject.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/core/ui/Popup.h"
#include "kits/tween/Tween.h"

using kestovarstudio::Utils::Animation::AnimationUtils;

namespace {

void FadeGroupIn(engine::CanvasGroup* group, float seconds) {
  if (!group) return;
  // A close still fading would deactivate the dialog just shown when it ends.
  tween::Kill(group);
  group->gameObject()->SetActive(true);
  AnimationUtils::FadeInOutAnimation(group, 1, seconds, tween::Ease::OutSine, nullptr, false, 0);
}

void FadeGroupOut(engine::CanvasGroup* group, float seconds) {
  if (!group) return;
  tween::Kill(group);
  // The callback runs when the fade ends, and the group may be gone by then, so it holds a Ref and
  // tests it before use.
  engine::Ref<engine::CanvasGroup> ref = group;
  AnimationUtils::FadeInOutAnimation(
      group, 0, seconds, tween::Ease::OutSine,
      [ref] {
        if (ref) ref->gameObject()->SetActive(false);
      },
      false, 0);
}

}  // namespace

void GameStoreDilouge::SetUp() {}

void GameStoreDilouge::Show(const std::string& headingText, const std::string& descriptionText,
                            std::function<void()> OnPrimaryButtonClick, const std::string& primaryText) {
  FadeGroupIn(background.get(), kFadeSeconds);
  if (heading) heading->text = headingText;
  if (description) description->text = descriptionText;
  if (primaryButtonText) primaryButtonText->text = primaryText;
  if (primaryButton) {
    // Without this, a second Show would leave the earlier caller's action on the button, and one
    // press would run both.
    primaryButton->onClick.RemoveAllListeners();
    primaryButton->onClick.AddListener([action = std::move(OnPrimaryButtonClick)] { engine::Invoke(action); });
  }
  FadeGroupIn(popup.get(), kFadeSeconds);
}

void GameStoreDilouge::Close(std::function<void()> /*OnClose*/) { FadeOut(); }

void GameStoreDilouge::close() { FadeOut(); }

void GameStoreDilouge::FadeOut() {
  FadeGroupOut(background.get(), kFadeSeconds);
  FadeGroupOut(popup.get(), kFadeSeconds);
}

void GameStoreDilouge::OnDestroy() {
  if (!Popup<GameStoreDilouge>::instance) Popup<GameStoreDilouge>::Reset();
}
