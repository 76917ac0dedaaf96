// The home menu's gifts, built into the menu scene after the home menu:
//   Canvas/Rewards                                   DailyReward, Reward and LevelUp
//     RewardPopup/{Dimmer, Panel/{Ribbon/Flag, Heading, CoinIcon, Amount, ClaimButton, CloseButton}}
//     RewardPopup/Panel/AlreadyClaimed/{Heading, Description}
//     RewardCard/{Heading, Description, Icon, ClaimButton}   the reward-card queue's card
//   Canvas/FortuneWheelScreen/FortuneWheel           FortuneWheel and FortuneWheelAnimation
//     ColorWheel, Wheel/Piece0..7, Pointer, SpinButton/AdIcon, NextFreeSpinInfo
// The home menu's Home/DailyRewardButton opens the daily reward; its FortuneWheelButton opens
// the wheel's screen, which now has content.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// The gift every daily reward stays below (the smallest is 2000).
inline constexpr int kMaxDailyGift = 5000;

void BuildRewardScreens(engine::GameObject* canvas);

}  // namespace game
