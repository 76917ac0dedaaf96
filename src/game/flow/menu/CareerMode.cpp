/*
 * Starts career rides and flips the cards' detail panels. A play button's route name travels
 * unchanged from SelectRandom through the ad callback to LoadLevel, so nothing is drawn at random
 * on that path.
 */
#include "game/flow/menu/CareerMode.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/ui/Popup.h"
#include "game/flow/menu/FixedRide.h"
#include "game/services/ads/Ads.h"

namespace {
void Flip(const engine::Ref<engine::GameObject>& panel) {
  if (panel) panel->SetActive(!panel->activeSelf());
}

template <class Name>
Name AnyButDlc(const std::vector<Name>& names) {
  std::vector<Name> pool;
  for (Name n : names)
    if (n != Name::DLC) pool.push_back(n);
  // An empty list and one holding only DLC both end here, which keeps the draw below from indexing
  // an empty pool. A name listed twice enters the pool twice and is twice as likely.
  if (pool.empty()) return Name::DLC;
  return pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}
}  // namespace

void CareerMode::OpenAyodhya() { Flip(careerModeItemA); }

void CareerMode::OpenMumbai() { Flip(careerModeItemB); }

void CareerMode::SelectRandom(std::string RouteName) {
  engine::Ref<CareerMode> self(this);
  // The callback can run long after this call returns, so it carries its own copy of the route
  // name and checks that the component still exists.
  auto go = [self, RouteName] {
    if (self) self->LoadLevel(RouteName);
  };
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) ads->ShowInterstitialAd(go, go, false);
  else go();
}

void CareerMode::LoadLevel(std::string RouteName) {
  menu_rides::StartFixedRide(menu_rides::FixedTrain::Career, RouteName);
}

LocomotiveNames CareerMode::GetRandomLocomotive() const { return AnyButDlc(_AvailableLoco); }

CoachNames CareerMode::GetRandomCoach() const { return AnyButDlc(_AvailableCoach); }
