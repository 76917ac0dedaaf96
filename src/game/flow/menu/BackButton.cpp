/*
 * Switches the menu between screens and keeps the trail that the back button follows. OpenScreen
 * checks the tutorial block and records the screen being left, OnBackButtonPress takes the last
 * record off again, and both finish in ShowScreen, which does the actual switch and is the one
 * place where currentScreenIndex changes. ShowScreen also brings the background, title, banner, 3D
 * model and back button in line with the new screen, so calling it directly gives a complete
 * switch that Back will not retrace.
 */
#include "game/flow/menu/BackButton.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/services/ads/AdsManager.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;
using kestovarstudio::Utils::Animation::AnimationUtils;

engine::Ref<BackButton> BackButton::instance;
engine::Event<> BackButton::OnboardingButtonClick;
engine::Event<> BackButton::OnBackPress;

namespace {
// Statics outlive a scene, so the reset drops the instance and the listeners; otherwise callbacks
// bound by destroyed objects would stay registered.
engine::StaticReset staticReset("BackButton", [] {
  BackButton::instance.reset();
  BackButton::OnboardingButtonClick.Clear();
  BackButton::OnBackPress.Clear();
});

constexpr float kCardSeconds = 0.5f;

void PlayClick(bool back) {
  if (AudioManager* audio = AudioManager::instance.get())
    audio->PlaySfx(back ? audio->backButtonSfx : audio->primaryButtonClickSfx);
}
}  // namespace

void BackButton::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  // Here the shown index equals the current one, so the start screen receives its leave event and
  // is switched off before it is switched on and receives its shown event.
  ShowScreen(currentScreenIndex);
}

void BackButton::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void BackButton::OpenScreen(int requestedScreenIndex) {
  if (!ValidIndex(requestedScreenIndex)) {
    Debug::LogError("Invalid screen index requested.");
    return;
  }
  const KVScreen& requested = screens[requestedScreenIndex];
  if (!intractable && !requested.canIntractInOnBoarding) return;
  if (requested.canIntractInOnBoarding) OnboardingButtonClick.Invoke();
  // Reopening the current screen adds no entry, or Back would seem to do nothing. From screen 0,
  // opening 2 and then 5 leaves the history at 0, 2, so Back shows 2 and then 0. The index is
  // pushed before ShowScreen overwrites it, and the back button is enabled first because
  // ShowScreen hides it again for screen 0.
  if (requestedScreenIndex != currentScreenIndex) {
    SetBackButtonActive(true);
    screenHistory.push_back(currentScreenIndex);
  }
  PlayClick(false);
  ShowScreen(requestedScreenIndex);
}

// Going back pushes nothing, so repeated presses run the history down to empty. While navigation
// is blocked the press is ignored, even if the previous screen is one the tutorial allows.
void BackButton::OnBackButtonPress() {
  if (!intractable) return;
  if (screenHistory.empty()) {
    Debug::LogWarning("No previous screen in history.");
    return;
  }
  const int previous = screenHistory.back();
  screenHistory.pop_back();
  PlayClick(true);
  ShowScreen(previous);
}

void BackButton::ShowScreen(int indexToShow) {
  if (!ValidIndex(indexToShow)) {
    Debug::LogError("Invalid screen index requested.");
    return;
  }
  ToggleBackground(screens[indexToShow].requiredBackground);

  // A current index outside the array (scene data, or screens removed) has nothing to leave.
  if (ValidIndex(currentScreenIndex)) {
    KVScreen& leaving = screens[currentScreenIndex];
    leaving.onBackpress.Invoke();
    if (leaving.screen) leaving.screen->SetActive(false);
  }
  currentScreenIndex = indexToShow;
  // The leave event may have changed the array; index again rather than keep a reference.
  if (!ValidIndex(indexToShow)) return;
  if (screens[indexToShow].screen) screens[indexToShow].screen->SetActive(true);

  if (displayName)
    displayName->text = screens[indexToShow].displayName.empty() ? "null" : screens[indexToShow].displayName;
  PlayCardAnimation(screens[indexToShow].isCardAnimationRequired, screens[indexToShow].cards);
  screens[indexToShow].onButtonPress.Invoke();

  if (AdsManager* ads = AdsManager::Instance.get()) {
    if (indexToShow == 0) ads->ShowBannerAd();
    else ads->HideBannerAd();
  }
  if (indexToShow == 0) SetBackButtonActive(false);

  shouldEnableUI3D = indexToShow == 0;
  if (ui3DModel && ui3DModel->activeSelf() != shouldEnableUI3D) ui3DModel->SetActive(shouldEnableUI3D);

  if (backButton) {
    // This runs on every switch, so the old listener has to go first. Without that, after three
    // switches a single press would go back three screens.
    backButton->onClick.RemoveAllListeners();
    Ref<BackButton> self(this);
    backButton->onClick.AddListener([self] {
      if (self) self->OnBackButtonPress();
    });
  }
}

void BackButton::ToggleBackground(bool state) {
  if (!background) return;
  if (!state) background->SetActive(false);
  else if (!background->activeSelf()) background->SetActive(true);
}

void BackButton::PlayCardAnimation(bool requiredAnimation, const std::vector<Ref<Transform>>& cards) {
  if (!requiredAnimation) return;
  AnimationUtils::ScrollContentCardScaleAnimation(cards, kCardSeconds, tween::Ease::OutExpo, nullptr, false);
}

// Only lifts the block for this screen and does not show it; that still takes a call to
// OpenScreen.
void BackButton::OpenSpecificScreen(int index) {
  if (ValidIndex(index)) screens[index].canIntractInOnBoarding = true;
}

void BackButton::CloseSpecificScreen(int index) {
  if (ValidIndex(index)) screens[index].canIntractInOnBoarding = false;
}

void BackButton::SetBackButtonActive(bool on) {
  if (backButton) backButton->gameObject()->SetActive(on);
}
