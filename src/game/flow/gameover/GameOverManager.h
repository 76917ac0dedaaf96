// GameOverManager: the route scene's trip-end panel. Every drive ends on it: the trip-end
// volume, the signal checker and the missions call ShowGameOverPannel with a heading, a line
// of text and the coin ranges; the panel draws the reward, counts it up, scales its cards in
// and fades the main-menu button in late, all on unscaled time so a paused drive still shows
// it. The player leaves through one of two exits:
//   - the main-menu button: the interstitial (Popup<Ads>), then the reward is credited;
//   - the double-reward button: a rewarded ad, then twice the reward is credited (also when the
//     ad could not be shown - the rule the game has always had).
// Both then load the menus (UsefulApi::LoadMainMenu). The first press of either button latches
// the panel: both go non-interactable, so no second press can run a second exit and credit
// the coins twice. A later ShowGameOverPannel draws a new reward and opens the exits again.
//
// The panel's objects are scene data (see TripEndScreen.h); a panel without them still draws
// and credits its reward, which is what the driving tests use.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class GameOverManager : public engine::Component {
 public:
  // One call of ShowGameOverPannel, as the panel showed it (oldest first in shown()).
  struct Shown {
    std::string heading;
    std::string description;
    bool status = false;  // true: success
    int winMinCoins = 0, winMaxCoins = 0, loseMinCoins = 0, loseMaxCoins = 0;  // max exclusive
    int coin = 0;                                                              // the reward drawn
  };

  // --- Scene data, in declared order ---
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Text> displayCoin;
  std::vector<engine::Ref<engine::RectTransform>> cards;
  engine::Ref<engine::Button> clainDoubleRewardBtn;
  engine::Ref<engine::Button> mainMenuBtn;
  engine::Ref<engine::CanvasGroup> mainMenu;  // alpha 0 in the scene; faded in late
  engine::Ref<engine::GameObject> gameOverUi;
  engine::Ref<engine::GameObject> gameOverRewardScreen;
  engine::Ref<engine::Text> loadingHeading;
  engine::Ref<engine::Text> loadingDescription;
  engine::Ref<engine::GameObject> gameOverLoading;
  engine::Ref<engine::CanvasGroup> gameOverLoadingPannel;

  // The reward drawn for the current result.
  int coin = 0;

  // The scene's single panel: the first one awoken; a later one destroys its own object.
  static engine::Ref<GameOverManager> instance;

  // Timings of the panel, seconds.
  static constexpr float kCountTime = 1.3f;
  static constexpr float kCardTime = 1.8f;
  static constexpr float kMainMenuDelay = 2.9f;
  static constexpr float kMainMenuFade = 1.0f;
  static constexpr float kLoadingFade = 0.9f;

  // Shows the panel for a success (`status` true) or a failure; the reward is drawn from
  // [winMinCoins, winMaxCoins) or [loseMinCoins, loseMaxCoins).
  void ShowGameOverPannel(const std::string& heading, const std::string& description, bool status, int winMinCoins,
                          int winMaxCoins, int loseMinCoins, int loseMaxCoins);
  // The loading overlay of the round trip (scaled fades).
  void ShowLoadingPannel(const std::string& heading, const std::string& description);
  void DisableLoadingPannel();

  // A uniform integer in [min, max); min for an empty range.
  static int GenerateCoinsReward(int min, int max);
  static int DoubleCoins(int grantedCoins) { return grantedCoins * 2; }

  // The two ways out. OnRewradComplete: the rewarded ad's outcome (either way) - counts up to
  // twice the reward, credits it, loads the menus. OnComplete: after the interstitial - credits
  // the reward, loads the menus. Each runs at most once per shown result.
  void OnRewradComplete();
  void OnComplete();

  // Every result this panel showed in its scene, oldest first.
  const std::vector<Shown>& shown() const { return shown_; }
  // True from the first press of an exit until the next result is shown.
  bool exiting() const { return exiting_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void DoubleReward();    // the double-reward button
  void MainMenuExit();    // the main-menu button
  bool Latch();           // false when an exit already runs
  void CloseExits();
  void LeaveToMenus(int credited);

  std::vector<Shown> shown_;
  bool exiting_ = false;
  bool credited_ = false;
  bool isRewardDoubling_ = false;
};
