#include "game/driving/custommode/customMode.h"

#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/core/audio/AudioManager.h"
#include "game/driving/audio/LocomotiveAudioController.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/services/ads/AdsManager.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace kestovarstudio::custommode::Management {

void customMode::Awake() {
  if (auto audio = AudioManager::instance) audio->StopBackgroundMusic();

  // A new drive starts from a fresh train even when the previous drive's exit left some of the
  // static state behind.
  customModeModules::clearWegons();
  customModeModules::pantographState = PantographState::NotConnected;
  LocomotiveAudioController::CustomModeLocomotive = [] { return customModeModules::locomotive; };

  customModeModules::spawnLocomotive(locomotives, CustomModeSelectionApi::currentLocomotive());

  if (CustomModeSelectionApi::onlyLoco()) return;
  if (!CustomModeSelectionApi::MixedCoachMode()) {
    int index = CustomModeSelectionApi::currentCoach();
    if (coaches.empty()) {
      Debug::LogWarning("customMode: the scene lists no coaches");
      return;
    }
    if (index < 0 || index >= static_cast<int>(coaches.size())) {
      Debug::LogWarning("customMode: stored coach " + std::to_string(index) + " is not in the list of " +
                        std::to_string(coaches.size()) + "; using 0");
      index = 0;
    }
    customModeModules::BuildCoaches(coaches[static_cast<size_t>(index)].coach, CustomModeSelectionApi::coachLimit(),
                                    CustomModeSelectionApi::currentGeneratorCar(),
                                    CustomModeSelectionApi::GeneratorCarAvailable(), generatorCar, false);
  }
}

void customMode::Start() {
  if (auto ads = KestovarStudio::Ads::AdsManager::Instance) ads->HideMediumRectangleBannerAd();
  if (shadow)
    shadow->shadows = (PlayerPrefs::HasKey("Shadow") && PlayerPrefs::GetInt("Shadow", 0) == 1) ? LightShadows::Hard
                                                                                              : LightShadows::None;

  customModeModules::attachCoaches();
  customModeModules::recalculateWegonsOffset();
  customModeModules::assignTrack(trackNumber, position, true);

  if (auto loco = customModeModules::locomotive) {
    loco->accelerationRate = kAccelerationRate;
    loco->brakingDecelerationRate = kBrakingDecelerationRate;
    loco->inertiaDecelerationRate = kInertiaDecelerationRate;
  }
  customModeModules::setSpeed(refrences.demoUI_V3, trainControls.throttle);
}

}  // namespace kestovarstudio::custommode::Management
