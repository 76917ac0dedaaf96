/*
 * Takes requests for cards into rewardDatas and shows them one by one: a request that finds the
 * queue free shows its card at once, any other waits until OnClaim calls DisplayAchivementGui
 * again. serial_ ties a claim listener to the card it was made for, because it rises with each
 * card shown and each claim taken. The free flag returns to true only when DisplayAchivementGui
 * finds the queue empty.
 */
#include "game/flow/rewards/LevelUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/tween/Shortcuts.h"

using engine::Ref;

engine::Ref<LevelUp> LevelUp::instance;

namespace {
engine::StaticReset staticReset("LevelUp", [] { LevelUp::instance.reset(); });
}  // namespace

void LevelUp::Awake() {
  if (!instance) {
    instance = this;
    return;
  }
  Destroy(gameObject());
}

void LevelUp::OnDestroy() {
  // A duplicate destroyed by Awake ends here too, and must not clear the entry of the first one.
  if (instance.get() == this) instance.reset();
  if (card) tween::Kill(card.get());
}

void LevelUp::Start() {
  for (const auto& icon : icons)
    RequestAchievementGuiToShow(kDemoGreeting + std::to_string(engine::Random::Range(0, 999)), "You Earned the reward",
                                "Claim", icon, {});
}

void LevelUp::RequestAchievementGuiToShow(const std::string& headingText, const std::string& descriptionText,
                                          const std::string& rewardButtonText, std::shared_ptr<engine::Sprite> icon,
                                          std::function<void()> OnRewardBtnClick) {
  rewardDatas.push_back({headingText, descriptionText, rewardButtonText, std::move(icon), std::move(OnRewardBtnClick)});
  if (isAchievementGuiIsFree) DisplayAchivementGui();
}

void LevelUp::DisplayAchivementGui() {
  ++serial_;
  if (rewardDatas.empty()) {
    isAchievementGuiIsFree = true;
    if (claimRewardBtn) claimRewardBtn->onClick.RemoveAllListeners();
    if (card) card->gameObject()->SetActive(false);
    return;
  }
  isAchievementGuiIsFree = false;
  currentRewardData = std::move(rewardDatas.front());
  rewardDatas.pop_front();
  if (heading) heading->text = currentRewardData.heading;
  if (description) description->text = currentRewardData.description;
  if (claimRewardTxt) claimRewardTxt->text = currentRewardData.rewardButtonText;
  if (rewardIcon) rewardIcon->sprite = currentRewardData.rewardIcon;
  if (claimRewardBtn) {
    claimRewardBtn->onClick.RemoveAllListeners();
    claimRewardBtn->onClick.AddListener([self = Ref<LevelUp>(this), serial = serial_] {
      if (self) self->OnClaim(serial);
    });
  }
  if (card) card->gameObject()->SetActive(true);
  Animate();
}

void LevelUp::OnClaim(long long serial) {
  // The first card shows with serial 1; its press raises serial_ to 2, so a second press still
  // carrying 1 stops here, and the next card gets 3.
  if (serial != serial_) return;
  ++serial_;  // this card's press is used up, whatever its action does
  if (currentRewardData.OnRewardBtnClick) {
    // Runs a copy: if the action calls DisplayAchivementGui, currentRewardData is replaced while
    // the function is still executing.
    auto action = currentRewardData.OnRewardBtnClick;
    action();
  }
  DisplayAchivementGui();
}

void LevelUp::Animate() {
  if (!card) return;
  engine::Transform* t = card.get();
  tween::Kill(t);
  // The card grows to 1.3 first; the full turn and the shrink back to 1 start together once that
  // ends.
  tween::Scale(t, 1.3f, 1.2f).SetEase(tween::Ease::OutBack).OnComplete([ref = card] {
    if (!ref) return;
    tween::LocalRotate(ref.get(), {0, 360, 0}, 0.3f, tween::RotateMode::FastBeyond360).SetEase(tween::Ease::InOutCubic);
    tween::Scale(ref.get(), 1.0f, 1.5f).SetEase(tween::Ease::OutBack);
  });
}
