#include "game/services/ads/AdsManager.h"

namespace KestovarStudio::Ads {

// No banner exists yet: showing it is a no-op until the banner ads are built.
void AdsManager::ShowBannerAd() {}
void AdsManager::HideBannerAd() {}
void AdsManager::HideMediumRectangleBannerAd() {}

}  // namespace KestovarStudio::Ads
