// The reward popup of the home menu: a panel that slides up from below the screen in one of two
// forms, the claim form (ribbon, heading, amount, coin icon, claim button) and the claimed form
// (a heading and a text). The close button's action is set in the scene data (ClosePopup).
//
// The claim button takes one press per form shown: the first press makes it non-interactable
// before the claim runs, so a quick second tap never claims twice.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class Reward : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::Text> flagText, rewardAmount, rewardHeading;  // the claim form
  engine::Ref<engine::Text> headingAlreadyClaimed, descriptionAlreadyClaimed;  // the claimed form
  engine::Ref<engine::RectTransform> rewardPopupChild;  // the sliding panel
  engine::Ref<engine::GameObject> rewardPopup;          // the whole popup
  engine::Ref<engine::GameObject> rewardIconObject;     // the claim form's coin icon
  engine::Ref<engine::GameObject> alreadyClaimedObject; // shown in the claimed form only
  engine::Ref<engine::Button> claim;
  engine::Ref<engine::Button> close;  // bound to ClosePopup in the scene data

  // The scene's reward popup: the first live one; a later one destroys its object.
  static engine::Ref<Reward> instance;

  static constexpr float kSlideSeconds = 0.5f;

  // The claim form, its claim button wired to OnClaim alone; slides in with the popup sound.
  void ShowRewardPannel(const std::string& rewardHeading, const std::string& rewardAmount,
                        const std::string& flagText, std::function<void()> OnClaim);
  // The claimed form; slides in without a sound.
  void ShowRewardAlreadyClaimedScreen(const std::string& heading, const std::string& description);
  // The close sound, the panel slides down, then the popup hides.
  void ClosePopup();

  void Awake() override;
  void OnDestroy() override;

 private:
  void SlideIn();
  void SetClaimFormVisible(bool on);
};
