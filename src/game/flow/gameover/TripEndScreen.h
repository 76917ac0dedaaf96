// The trip-end screens' scene data.
//
// BuildTripEndScreen: the canvas "GameOver" (sorting order 95: over the driving screen, under
// the pause menu and dialogs) with the route scene's GameOverManager:
//   GameOver/GameOverUi                         root of the trip-end interface (hidden)
//     RewardScreen/Panel/{Heading, Description}
//     RewardScreen/Panel/Cards/{CoinCard/Coins, XpCard}   the cards that scale in
//     RewardScreen/Panel/DoubleRewardButton       "Claim 2X": a rewarded ad doubles the reward
//     RewardScreen/Panel/MainMenu/MainMenuButton  "Main Menu": fades in after 2.9 s
//     Loading/{Heading, Description}              the round trip's overlay
//
// BuildGameFinishScreen: the custom-mode drive's mission-end screen "GameFinish" (hidden) under
// `parent`, with GameFinish on it: Panel/{Gradient, LevelHeading, TableLevelHeading, Coins,
// TwoXMoney, NoThanksButton, WatchAdsButton}.
#pragma once

namespace engine {
class GameObject;
}
class GameOverManager;
class GameFinish;

namespace game::flow {

inline constexpr int kTripEndCanvasSortingOrder = 95;

GameOverManager* BuildTripEndScreen();
GameFinish* BuildGameFinishScreen(engine::GameObject* parent);

}  // namespace game::flow
