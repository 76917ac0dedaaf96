/*
 * Puts an interstitial, when its popup can be set up, in front of the quick-play ride and starts
 * the ride through menu_rides.
 */
#include "game/flow/menu/QuickPlay.h"

#include "engine/core/Ref.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/PlayerStats.h"
#include "game/core/ui/Popup.h"
#include "game/flow/menu/FixedRide.h"
#include "game/services/ads/Ads.h"

void QuickPlay::QuickPlayGame() {
  engine::Ref<QuickPlay> self(this);
  auto go = [self] {
    if (self) self->OnComplete();
  };
  if (auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup()) ads->ShowInterstitialAd(go, go, false);
  else go();
}

void QuickPlay::OnComplete() {
  // A second tap while the first ride's train is prepared starts nothing and counts nothing.
  if (menu_rides::RidePreparing()) return;
  if (AudioManager* audio = AudioManager::instance.get()) audio->StopBackgroundMusic();
  if (!menu_rides::StartFixedRide(menu_rides::FixedTrain::QuickPlay, kRoute)) return;
  // Reached only when the ride has started. A refused start leaves the stored count alone, so
  // HomeScreenHelper still treats a count of 0 as the first run.
  PlayerStats::SetCurrentSession(1);
}
