#include "game/flow/pause/PauseMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/store/GameStoreManager.h"
#include "kits/tween/Tween.h"

using namespace engine;
using kestovarstudio::Utils::Animation::AnimationUtils;
using kestovarstudio::custommode::modules::customModeModules;

namespace {

// Read where the banner would be shown or hidden; the game takes no action on it here.
void ReadBannerSwitch() {
  if (AdsConfig::Instance) (void)AdsConfig::Instance->CanShowBanner();
}

}  // namespace

// The drive stands still with its sounds: the listener holds every source, scaled time stops
// waits, tweens and physics. The panel's own tweens run on unscaled time.
void PauseMenu::SetDriveRunning(bool running) {
  Time::SetTimeScale(running ? 1.0f : 0.0f);
  AudioListener::SetPause(!running);
  holding_ = !running;
}

void PauseMenu::OnDestroy() {
  if (holding_) AudioListener::SetPause(false);
}

void PauseMenu::EnablePause() {
  if (leaving_) return;
  ReadBannerSwitch();
  TogglePauesPannel(true);
}

void PauseMenu::ResumeGame() { TogglePauesPannel(false); }

void PauseMenu::OpenPhotoMode() {
  TogglePauesPannel(false, [self = Ref<PauseMenu>(this)] {
    if (!self) return;
    if (self->photoMode) self->photoMode->SetActive(true);
    if (self->controls) self->controls->SetActive(false);
  });
}

void PauseMenu::TogglePauesPannel(bool state, std::function<void()> OnComplete) {
  RectTransform* child = pauesChild.get();
  // A panel closed and opened again within its animation must not be hidden by the older
  // scale-out's end.
  if (child) tween::Kill(static_cast<const void*>(static_cast<Transform*>(child)));
  if (state) {
    if (pauesPanel) pauesPanel->SetActive(true);
    AnimationUtils::ScaleIn(child, tween::Ease::InOutBack, nullptr, kPanelSeconds, true);
    SetDriveRunning(false);
    return;
  }
  AnimationUtils::ScaleOut(
      child, tween::Ease::InOutBack,
      [panel = pauesPanel] {
        if (panel) panel->SetActive(false);
      },
      kPanelSeconds, true);
  if (!child && pauesPanel) pauesPanel->SetActive(false);
  SetDriveRunning(true);
  engine::Invoke(OnComplete);
}

void PauseMenu::MainMenu() {
  if (leaving_) return;
  leaving_ = true;
  SetDriveRunning(true);
  Debug::Log("[PauseMenu] Leaving the drive for the main menu");
  Ref<PauseMenu> self(this);
  auto done = [self] {
    if (self) self->OnComplete();
  };
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) {
    ads->ShowInterstitialAd(done, done, true);
  } else {
    done();
  }
}

void PauseMenu::OnComplete() {
  if (exitStarted_) return;  // the ad overlay reports the end of its flow once, but be sure
  exitStarted_ = true;
  customModeModules::clearWegons();
  // A livery picked in the store is for the drive it was picked for.
  GameStoreManager::hasStoreLocomotiveSelected = false;
  GameStoreManager::hasStoreWagonSelected = false;
  customModeModules::pantographState = decltype(customModeModules::pantographState)::NotConnected;
  StartRoutine(kestovarstudio::Utils::UsefullAPI::UsefulApi::LoadMainMenu());
}
