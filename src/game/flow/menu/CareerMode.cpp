#include "game/flow/menu/CareerMode.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "game/core/ui/Popup.h"
#include "game/flow/menu/FixedRide.h"
#include "game/services/ads/Ads.h"

namespace {
void Flip(const engine::Ref<engine::GameObject>& panel) {
  if (panel) panel->SetActive(!panel->activeSelf());
}
}  // namespace

void CareerMode::OpenAyodhya() { Flip(careerModeItemA); }

void CareerMode::OpenMumbai() { Flip(careerModeItemB); }

void CareerMode::SelectRandom(std::string RouteName) {
  engine::Ref<CareerMode> self(this);
  auto go = [self, RouteName] {
    if (self) self->LoadLevel(RouteName);
  };
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) ads->ShowInterstitialAd(go, go, false);
  else go();
}

void CareerMode::LoadLevel(std::string RouteName) {
  menu_rides::StartFixedRide(menu_rides::FixedTrain::Career, RouteName);
}
