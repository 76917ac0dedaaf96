/*
 * Shows one of two forms in the same popup: the texts are filled in, SetClaimFormVisible switches
 * the parts, and SlideIn brings up the panel. ClosePopup slides the panel away and hides the popup
 * only in the end callback. Opening and closing move the same transform, so each kills what is
 * still running on it before it starts its own slide.
 */
#include "game/flow/rewards/Reward.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/AnimationUtils.h"
#include "kits/tween/Tween.h"

using engine::Ref;
using kestovarstudio::Utils::Animation::AnimationUtils;

engine::Ref<Reward> Reward::instance;

namespace {
engine::StaticReset staticReset("Reward", [] { Reward::instance.reset(); });

// This and the helpers below skip references that are not set, so a popup lacking some parts can
// still be shown.
void Show(const Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

template <class T>
void ShowOwner(const Ref<T>& c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

void SetText(const Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// Takes the clip as a pointer to member, so it is read only once an AudioManager is known to
// exist; without one the popup stays silent.
void PlayPopupSound(std::shared_ptr<engine::AudioClip> AudioManager::*clip) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySfx(audio->*clip);
}
}  // namespace

void Reward::Awake() {
  if (!instance) {
    instance = this;
    return;
  }
  Destroy(gameObject());
}

void Reward::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void Reward::SetClaimFormVisible(bool on) {
  ShowOwner(claim, on);
  Show(rewardIconObject, on);
  ShowOwner(rewardHeading, on);
  ShowOwner(rewardAmount, on);
  Show(alreadyClaimedObject, !on);
}

void Reward::SlideIn() {
  // Comes before the panel check: without a panel the popup still appears, just without a slide.
  Show(rewardPopup, true);
  if (!rewardPopupChild) return;
  // A close still sliding down would hide the popup at its end: the new form wins.
  tween::Kill(static_cast<engine::Transform*>(rewardPopupChild.get()));
  AnimationUtils::OpenPopupInVertical(rewardPopupChild.get(), tween::Ease::OutCubic, {}, kSlideSeconds);
}

void Reward::ShowRewardPannel(const std::string& heading, const std::string& amount, const std::string& flag,
                              std::function<void()> OnClaim) {
  SetText(flagText, flag);
  SetText(rewardAmount, amount);
  SetText(rewardHeading, heading);
  if (claim) {
    claim->onClick.RemoveAllListeners();
    // The listener holds its own reference to the button, which it tests on each press, and needs
    // nothing from this object.
    Ref<engine::Button> button = claim;
    claim->onClick.AddListener([button, OnClaim = std::move(OnClaim)] {
      // Latched before the claim runs: the first press is the only one this form takes.
      if (!button || !button->interactable) return;
      button->interactable = false;
      if (OnClaim) OnClaim();
    });
    // Arms the button again, since a press on the previous form left it non-interactable.
    claim->interactable = true;
  }
  SetClaimFormVisible(true);
  SlideIn();
  PlayPopupSound(&AudioManager::popupOpen);
}

void Reward::ShowRewardAlreadyClaimedScreen(const std::string& heading, const std::string& description) {
  SetText(headingAlreadyClaimed, heading);
  SetText(descriptionAlreadyClaimed, description);
  // Drops the OnClaim of an earlier claim form, so it cannot run from this one.
  if (claim) claim->onClick.RemoveAllListeners();
  SetClaimFormVisible(false);
  SlideIn();
}

void Reward::ClosePopup() {
  PlayPopupSound(&AudioManager::popupClose);
  if (!rewardPopupChild) {
    Show(rewardPopup, false);
    return;
  }
  Ref<Reward> self(this);
  tween::Kill(static_cast<engine::Transform*>(rewardPopupChild.get()));
  // The popup may be destroyed during the half-second slide, so the callback tests its reference
  // first.
  AnimationUtils::ClosePopupInVerticle(rewardPopupChild.get(), tween::Ease::OutCubic, [self] {
    if (self) Show(self->rewardPopup, false);
  }, kSlideSeconds);
}
