#include "game/services/ads/AdsManager.h"

namespace KestovarStudio::Ads {

void AdsManager::ShowBannerAd() {}
void AdsManager::HideBannerAd() {}
void AdsManager::HideMediumRectangleBannerAd() {}
void AdsManager::Awake() {}
void AdsManager::OnDestroy() {}

}  // namespace KestovarStudio::Ads
