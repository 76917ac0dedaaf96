/*
 * Chooses at scene start what the start button does and whether the tutorial runs, from the stored
 * ride count and tutorial state. While the tutorial is under way, a subscription to BackButton's
 * event advances it by one step per notification, with ShownTutorialIndex as the shared position.
 * The first ride runs from FirstRide, through an interstitial if the configuration asks for one,
 * to GamePlay and on to QuickPlay. TutorialComplete stores the finished state and ends the
 * subscription.
 */
#include "game/flow/menu/HomeScreenHelper.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/economy/PlayerStats.h"
#include "game/core/ui/Popup.h"
#include "game/flow/menu/BackButton.h"
#include "game/flow/menu/QuickPlay.h"
#include "game/flow/menu/Tutorial.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/ads/AdsManager.h"

using namespace engine;

namespace {
void OpenStartScreen() {
  if (BackButton* screens = BackButton::instance.get()) screens->OpenScreen(HomeScreenHelper::kStartScreen);
}

void SetNavigation(bool allowed) {
  if (BackButton* screens = BackButton::instance.get()) screens->intractable = allowed;
}
}  // namespace

void HomeScreenHelper::Start() {
  const int rides = PlayerStats::GetCurrentSession();
  const int tutorial = PlayerPrefs::GetInt(kTutorialKey, 0);
  Ref<HomeScreenHelper> self(this);
  // The ride count is tested before the tutorial state, so a player who leaves the menu without
  // riding gets this branch again. The stored 1 takes effect once a ride has been counted: the
  // next menu start then goes to the second branch.
  if (rides == 0) {
    SetNavigation(false);
    if (Tutorial* t = Tutorial::Instance.get()) t->ShowTutorial(0);
    PlayerPrefs::SetInt(kTutorialKey, 1);
    if (startButtonHeading) startButtonHeading->text = "PLAY";
    if (startButton) startButton->onClick.AddListener([self] {
      if (self) self->FirstRide();
    });
    ListenToTutorialScreens();
  } else if (tutorial == 1) {
    // Step 0 belongs to the first run, so with the default index of 1 this shows step 1 and leaves
    // 2 for the next notification.
    if (Tutorial* t = Tutorial::Instance.get()) t->ShowTutorial(ShownTutorialIndex);
    ++ShownTutorialIndex;
    SetNavigation(false);
    if (startButtonHeading) startButtonHeading->text = "START";
    if (startButton) startButton->onClick.AddListener(OpenStartScreen);
    ListenToTutorialScreens();
  } else {
    if (Tutorial* t = Tutorial::Instance.get()) t->DisableTutorial();
    SetNavigation(true);
    if (startButton) startButton->onClick.AddListener(OpenStartScreen);
  }
}

void HomeScreenHelper::OnEnable() {
  // Renews the subscription that OnDisable dropped. Until Start has picked a tutorial branch the
  // flag is false and nothing is subscribed here.
  if (tutorialRuns_) ListenToTutorialScreens();
}

void HomeScreenHelper::OnDisable() { onboarding_.Reset(); }

// Only while the tutorial runs: a finished tutorial must not come back because a screen it
// once allowed is opened again.
void HomeScreenHelper::ListenToTutorialScreens() {
  tutorialRuns_ = true;
  Ref<HomeScreenHelper> self(this);
  onboarding_ = BackButton::OnboardingButtonClick.Subscribe([self] {
    if (self) self->OnBoardingClick();
  });
}

void HomeScreenHelper::OnBoardingClick() {
  if (Tutorial* t = Tutorial::Instance.get()) t->ShowTutorial(ShownTutorialIndex);
  // The index has no upper limit here; ShowTutorial ignores a value past the last step.
  ++ShownTutorialIndex;
}

void HomeScreenHelper::TutorialComplete() {
  PlayerPrefs::SetInt(kTutorialKey, 2);
  tutorialRuns_ = false;
  onboarding_.Reset();
}

void HomeScreenHelper::FirstRide() {
  AdsConfig* config = AdsConfig::Instance.get();
  if (config && config->NetShowInterstitialAdOnLaunch == 1) {
    if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) {
      Ref<HomeScreenHelper> self(this);
      auto go = [self] {
        if (self) self->GamePlay();
      };
      // The same callback serves both outcomes, so the ride does not depend on the ad succeeding.
      // The return below keeps GamePlay from also running at once, while the ad is still up.
      ads->ShowInterstitialAd(go, go, false);
      return;
    }
  }
  GamePlay();
}

void HomeScreenHelper::GamePlay() {
  if (Tutorial* t = Tutorial::Instance.get()) t->DisableTutorial();
  if (auto* ads = KestovarStudio::Ads::AdsManager::Instance.get()) ads->HideBannerAd();
  // Calls OnComplete and not QuickPlayGame, which would ask for a second interstitial after the
  // one in FirstRide.
  if (quickPlay) quickPlay->OnComplete();
}
