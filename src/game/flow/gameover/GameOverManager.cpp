/*
 * Shows the trip-end result, pays its reward once and leaves for the menus; it also shows and
 * hides a loading panel under the same root object. ShowGameOverPannel draws the coins, records
 * the result and rearms the buttons. A press passes Latch, shows an ad where there is an overlay,
 * and then reaches OnRewradComplete or OnComplete, which both pay through LeaveToMenus. exiting_
 * stops a second press, credited_ a second payment, and the next result clears both.
 */
#include "game/flow/gameover/GameOverManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/services/ads/Ads.h"
#include "game/services/store/GameStoreManager.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;
using kestovarstudio::Utils::Animation::AnimationUtils;
using kestovarstudio::custommode::modules::customModeModules;

engine::Ref<GameOverManager> GameOverManager::instance;

namespace {
engine::StaticReset staticReset("GameOverManager", [] { GameOverManager::instance.reset(); });

void SetActive(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetInteractable(const Ref<Button>& b, bool on) {
  if (b) b->interactable = on;
}

// A livery picked in the store is for the drive it was picked for.
void ClearStoreSelection() {
  GameStoreManager::hasStoreLocomotiveSelected = false;
  GameStoreManager::hasStoreWagonSelected = false;
}
}  // namespace

void GameOverManager::Awake() {
  if (!instance) {
    instance = this;
    return;
  }
  Destroy(gameObject());
}

void GameOverManager::OnDestroy() {
  // Only the registered manager clears the reference; a duplicate destroyed by Awake leaves it
  // alone.
  if (instance.get() == this) instance.reset();
}

// The upper bound is exclusive, so a range of 100 to 200 gives 100 to 199.
int GameOverManager::GenerateCoinsReward(int min, int max) { return Random::Range(min, max); }

void GameOverManager::ShowGameOverPannel(const std::string& headingText, const std::string& descriptionText,
                                         bool status, int winMinCoins, int winMaxCoins, int loseMinCoins,
                                         int loseMaxCoins) {
  SetActive(gameOverUi, true);
  SetActive(gameOverRewardScreen, true);
  // The reward is fixed here; the text, the record and both exits work from this coin, so what the
  // player sees is what is paid.
  coin = status ? GenerateCoinsReward(winMinCoins, winMaxCoins) : GenerateCoinsReward(loseMinCoins, loseMaxCoins);
  if (heading) heading->text = headingText;
  if (description) description->text = descriptionText;
  shown_.push_back({headingText, descriptionText, status, winMinCoins, winMaxCoins, loseMinCoins, loseMaxCoins, coin});
  Debug::Log(Str("[GameOverManager] ", headingText, ": ", descriptionText, status ? " (success, " : " (failure, ",
                 coin, " coins)"));

  const auto ease = tween::Ease::OutExpo;
  if (displayCoin) AnimationUtils::TmpTextCounterAnimation(displayCoin.get(), 0, coin, ease, kCountTime, {}, true);
  AnimationUtils::ScrollContentCardScaleAnimation(cards, kCardTime, ease, {}, true);
  if (mainMenu) {
    // The button appears late on purpose: the player sees the reward count before leaving.
    AnimationUtils::StopFadeAnimation(mainMenu.get());
    // The fade of an earlier result is stopped before this, or it could go on changing alpha; from
    // 0 the button comes up after kMainMenuDelay.
    mainMenu->alpha = 0;
    AnimationUtils::FadeInOutAnimation(mainMenu.get(), 1, kMainMenuFade, ease, {}, true, kMainMenuDelay);
  }

  // A new result opens the exits again and replaces their wiring.
  exiting_ = false;
  credited_ = false;
  isRewardDoubling_ = false;
  if (clainDoubleRewardBtn) {
    clainDoubleRewardBtn->onClick.RemoveAllListeners();
    clainDoubleRewardBtn->onClick.AddListener([self = Ref<GameOverManager>(this)] {
      if (self) self->DoubleReward();
    });
  }
  if (mainMenuBtn) {
    mainMenuBtn->onClick.RemoveAllListeners();
    mainMenuBtn->onClick.AddListener([self = Ref<GameOverManager>(this)] {
      if (self) self->MainMenuExit();
    });
  }
  // Latch disabled these on an earlier exit, so a new result has to enable them again.
  SetInteractable(clainDoubleRewardBtn, true);
  SetInteractable(mainMenuBtn, true);
}

bool GameOverManager::Latch() {
  if (exiting_) return false;
  exiting_ = true;
  CloseExits();
  return true;
}

void GameOverManager::CloseExits() {
  SetInteractable(clainDoubleRewardBtn, false);
  SetInteractable(mainMenuBtn, false);
}

void GameOverManager::DoubleReward() {
  if (!Latch()) return;
  isRewardDoubling_ = true;
  // decltype takes the enum type from the variable itself. This exit resets the pantograph before
  // the ad, while the plain exit does it in OnComplete.
  customModeModules::pantographState = decltype(customModeModules::pantographState)::NotConnected;
  Ref<GameOverManager> self(this);
  auto done = [self] {
    if (self) self->OnRewradComplete();
  };
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) {
    // Either outcome doubles: the player asked for it and the ad is ours to provide.
    ads->ShowRewardedAd(done, done, true);
  } else {
    Debug::LogWarning("[GameOverManager] no ad overlay in this scene: doubling without an ad");
    done();
  }
}

void GameOverManager::MainMenuExit() {
  if (!Latch()) return;
  // clearWegons and the store reset run before the ad here; the doubling exit runs them after the
  // coin count.
  customModeModules::clearWegons();
  ClearStoreSelection();
  Ref<GameOverManager> self(this);
  auto done = [self] {
    if (self) self->OnComplete();
  };
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) {
    ads->ShowInterstitialAd(done, done, true);
  } else {
    done();
  }
}

void GameOverManager::OnRewradComplete() {
  // Both ad outcomes hold the same callback, so a second report must stop here or the reward would
  // be paid twice.
  if (credited_) return;
  credited_ = true;
  exiting_ = true;
  CloseExits();
  // The amount is copied into the callback, so a new result that changes coin during the count
  // does not change this payment.
  const int doubled = DoubleCoins(coin);
  Ref<GameOverManager> self(this);
  auto credit = [self, doubled] {
    if (!self) return;
    customModeModules::clearWegons();
    ClearStoreSelection();
    self->LeaveToMenus(doubled);
  };
  if (displayCoin) {
    AnimationUtils::TmpTextCounterAnimation(displayCoin.get(), coin, doubled, tween::Ease::OutExpo, kCountTime, credit,
                                            true);
  } else {
    credit();
  }
}

void GameOverManager::OnComplete() {
  // The flag is shared with OnRewradComplete, so one result pays either coin or the doubled
  // amount, not both.
  if (credited_) return;
  credited_ = true;
  exiting_ = true;
  CloseExits();
  customModeModules::pantographState = decltype(customModeModules::pantographState)::NotConnected;
  LeaveToMenus(coin);
}

// With no wallet the coins are logged and not paid, but the menu load still starts.
void GameOverManager::LeaveToMenus(int credited) {
  if (CoinSystem::Instance) {
    CoinSystem::Instance->AddMoney(credited, false);
  } else {
    Debug::LogWarning(Str("[GameOverManager] no coin wallet in this run: ", credited, " coins not credited"));
  }
  StartRoutine(kestovarstudio::Utils::UsefullAPI::UsefulApi::LoadMainMenu());
}

void GameOverManager::ShowLoadingPannel(const std::string& headingText, const std::string& descriptionText) {
  if (loadingHeading) loadingHeading->text = headingText;
  if (loadingDescription) loadingDescription->text = descriptionText;
  SetActive(gameOverUi, true);
  SetActive(gameOverLoading, true);
  if (gameOverLoadingPannel)
    AnimationUtils::FadeInOutAnimation(gameOverLoadingPannel.get(), 1, kLoadingFade, tween::Ease::OutExpo, {}, false, 0);
}

void GameOverManager::DisableLoadingPannel() {
  Ref<GameOverManager> self(this);
  // Runs when the fade to 0 is done, or at once without a fade panel, so the panel stays active
  // while it fades. self is checked because the manager may be gone by then.
  auto hide = [self] {
    if (!self) return;
    SetActive(self->gameOverLoading, false);
    // The reward screen may be up too (a result shown during the restart): keep its root then.
    if (!(self->gameOverRewardScreen && self->gameOverRewardScreen->activeSelf())) SetActive(self->gameOverUi, false);
  };
  if (gameOverLoadingPannel) {
    AnimationUtils::FadeInOutAnimation(gameOverLoadingPannel.get(), 0, kLoadingFade, tween::Ease::OutExpo, hide, false, 0);
  } else {
    hide();
  }
}
