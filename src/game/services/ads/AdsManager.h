// The app-wide ad manager. Only the calls that earlier screens make are declared here; they
// do nothing until the ad manager itself is built.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KestovarStudio::Ads {

class AdsManager : public engine::Component {
 public:
  // The one manager of the run; empty when none lives.
  static inline engine::Ref<AdsManager> Instance;

  // Shows the standard banner (or remembers the wish until it has loaded).
  void ShowBannerAd();
  // Hide the standard banner and the medium rectangle (the driving screen shows neither).
  void HideBannerAd();
  void HideMediumRectangleBannerAd();
};

}  // namespace KestovarStudio::Ads
