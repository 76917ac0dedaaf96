/*
 * Ends a custom-mode mission and pays for it. GameFinishTrigger turns the train's stop or exit
 * into one result, writes it to the GameFinish screen and then activates the panel.
 * GameFinish::Start draws the reward from that result and wires two buttons. Latch lets one of the
 * two exits through, and either one credits the wallet, calls clearWegons and loads the menu.
 */
#include "game/flow/gameover/GameFinish.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/services/ads/Ads.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;
using kestovarstudio::Utils::Animation::AnimationUtils;
using kestovarstudio::custommode::modules::customModeModules;

namespace {
constexpr float kCountTime = 1.2f;

void Credit(int amount) {
  if (CoinSystem::Instance)
    CoinSystem::Instance->AddMoney(amount, false);
  else
    Debug::LogWarning(Str("[GameFinish] no coin wallet in this run: ", amount, " coins not credited"));
}
}  // namespace

// maxAmount is exclusive: a call with 500 and 700 gives 500 to 699.
int GameFinish::generateReward(int minAmount, int maxAmount) { return Random::Range(minAmount, maxAmount); }

void GameFinish::Start() {
  rewardAmount = levelFailed ? generateReward(500, 700) : generateReward(1500, 2000);
  animateCoinsText(rewardAmount);
  if (twoXMoneyText) twoXMoneyText->text = std::to_string(generate2XReward(rewardAmount));
  Ref<GameFinish> self(this);
  if (noThanks) noThanks->onClick.AddListener([self] {
      if (self) self->Oncomplete();
    });
  if (watchAds) watchAds->onClick.AddListener([self] {
      if (self) self->give2xCoins();
    });
}

void GameFinish::animateCoinsText(int endvalue) { animateCoinsText(0, endvalue); }

void GameFinish::animateCoinsText(int startValue, int endvalue) {
  if (coins) AnimationUtils::TmpTextCounterAnimation(coins.get(), startValue, endvalue, tween::Ease::OutExpo, kCountTime, {}, true);
}

bool GameFinish::Latch() {
  // The flag, not the disabled buttons, is what refuses a second exit, as Oncomplete and
  // give2xCoins are public and can be called without a button.
  if (exiting_) return false;
  exiting_ = true;
  if (noThanks) noThanks->interactable = false;
  if (watchAds) watchAds->interactable = false;
  return true;
}

void GameFinish::Oncomplete() {
  if (!Latch()) return;
  Credit(rewardAmount);
  customModeModules::clearWegons();
  StartRoutine(kestovarstudio::Utils::UsefullAPI::UsefulApi::LoadMainMenu());
}

void GameFinish::give2xCoins() {
  if (!Latch()) return;
  Ref<GameFinish> self(this);
  // The same callback serves both ad outcomes and the case without an overlay, so the latched
  // screen still gets to the menu.
  auto done = [self] {
    if (self) self->StartRoutine(self->Givecoins());
  };
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup())
    ads->ShowRewardedAd(done, done, true);
  else
    done();
}

Routine GameFinish::Givecoins() {
  animateCoinsText(rewardAmount, generate2XReward(rewardAmount));
  // Oncomplete cannot have paid, since Latch let this exit through, so the whole doubled sum is
  // credited: a reward of 1600 pays 3200 once.
  Credit(generate2XReward(rewardAmount));
  // Real time, so a paused time scale does not hold it; 1.3 s lets the 1.2 s count finish first.
  co_await WaitForSecondsRealtime{1.3f};
  customModeModules::clearWegons();
  co_await kestovarstudio::Utils::UsefullAPI::UsefulApi::LoadMainMenu();
}

void GameFinish::completeReward(bool complete) {
  if (complete && _rewardCompletionAction) _rewardCompletionAction();
}

void GameFinishTrigger::Start() { Locomotive = customModeModules::currentLoco(); }

void GameFinishTrigger::GameFinish(bool levelFailed) {
  if (resultShown_) return;
  resultShown_ = true;
  if (levelFailed) {
    if (gradient) gradient->color = Color{1, 0, 0, 0.5f};
    if (levelHeading) levelHeading->text = "MISSION FAILED";
    if (tableLevelHeading) tableLevelHeading->text = "MISSION FAILED";
  }
  // The result is known before the screen starts, so its reward is drawn from the right range.
  if (gameFinish) gameFinish->levelFailed = levelFailed;
  if (gameFinishPannel) gameFinishPannel->SetActive(true);
  if (Locomotive) Locomotive->emergencyBrakes = true;
}

void GameFinishTrigger::OnTriggerStay(Collider* other) {
  if (resultShown_ || !other || !other->gameObject() || !other->gameObject()->CompareTag("Loco")) return;
  // Exact zero is required, so a train still creeping inside the volume does not complete the
  // mission.
  if (!Locomotive || Locomotive->speed != 0.0f) return;
  GameFinish(false);
}

void GameFinishTrigger::OnTriggerExit(Collider* other) {
  // A train already given its result can leave the volume without turning success into failure.
  if (resultShown_ || !other || !other->gameObject() || !other->gameObject()->CompareTag("Loco")) return;
  GameFinish(true);
}
