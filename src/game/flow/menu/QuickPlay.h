// Quick play: a ride at once with a fixed train on "Ayodhya". From its own button it waits for
// an interstitial first; the home screen's first-run start uses OnComplete directly.
#pragma once

#include "engine/core/Component.h"

class QuickPlay : public engine::Component {
 public:
  static constexpr const char* kRoute = "Ayodhya";

  // The quick-play button: an interstitial (menu music not kept), then OnComplete when it
  // closes and also when it fails.
  void QuickPlayGame();
  // Chooses the fixed train, stops the menu music, starts the ride and counts it as started.
  void OnComplete();
};
