// The in-drive interstitials of a route scene: two slots, each decided once per scene after its
// remotely set delay (AdsConfig's first and second session delays and switches). A slot whose
// switch is on shows the interstitial when one is loaded, checking again with a doubling back-off
// (checks at 0, 2, 6, 14 and 30 s) and giving up at 62 s. It never loads an ad itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class MidGameAd : public engine::Component {
 public:
  bool firstAdProcessed = false;
  bool secondAdProcessed = false;

  void Start() override;

 private:
  engine::Routine FirstSlot();
  engine::Routine SecondSlot();
  engine::Routine TryShowAd();
};
