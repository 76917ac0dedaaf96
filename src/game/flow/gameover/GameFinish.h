// GameFinish and GameFinishTrigger: the mission-end screen of the custom-mode drive and the
// volume that opens it. The trigger watches the custom-mode locomotive (customModeModules): a
// standstill inside completes the mission, leaving the volume fails it - one result per drive.
// Either way the train is held with its emergency brakes on (set, never toggled: a second
// report must not release a train the player has just finished with).
//
// The screen draws its reward when it first starts (after the trigger has said which result it
// is): 1500 to 1999 coins for a completed mission, 500 to 699 for a failed one. "No thanks"
// credits it and loads the menus; "Watch ad" shows a rewarded ad and credits twice the reward
// whatever the ad's outcome, as the trip-end panel does. Only the first press counts.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider;
}
namespace railroad {
class Locomotive;
}

class GameFinish : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::Image> gradientImage;
  engine::Ref<engine::Text> levelHeading;
  engine::Ref<engine::Text> tableLevelHeading;
  engine::Ref<engine::Text> coins;
  engine::Ref<engine::Text> twoXMoneyText;
  engine::Ref<engine::Button> noThanks;
  engine::Ref<engine::Button> watchAds;
  std::function<void()> _rewardCompletionAction;
  int rewardAmount = 0;
  bool levelFailed = false;

  static int generateReward(int minAmount, int maxAmount);
  static int generate2XReward(int amount) { return amount * 2; }
  void animateCoinsText(int endvalue);
  void animateCoinsText(int startValue, int endvalue);
  // Credits the reward and loads the menus.
  void Oncomplete();
  // The rewarded ad, then twice the reward.
  void give2xCoins();
  void completeReward(bool complete);
  void MainMenu() {}

  // True once an exit has started.
  bool exiting() const { return exiting_; }

  void Start() override;

 private:
  engine::Routine Givecoins();
  bool Latch();
  bool exiting_ = false;
};

class GameFinishTrigger : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::Text> levelHeading;
  engine::Ref<engine::Text> tableLevelHeading;
  engine::Ref<engine::Image> gradient;
  engine::Ref<::GameFinish> gameFinish;
  engine::Ref<engine::GameObject> gameFinishPannel;
  engine::Ref<railroad::Locomotive> Locomotive;  // the custom-mode locomotive, taken at start
  float trainPos = 0;
  int routeIndex = 0;

  // Shows the failed or the completed result (once).
  void GameFinish(bool levelFailed);
  bool resultShown() const { return resultShown_; }

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  bool resultShown_ = false;
};
