/*
 * Boots the game's real scenes and checks that the ads manager is set up once, preloads its banner
 * hidden, shows it when the menu is up and survives a second boot.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/BannerView.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;
using testing_support::EngineTest;

namespace {

// Flushes the ad network after every step, so its work keeps pace with engine time. The step count
// is rounded down: with steps of 0.25 s, one second is four steps.
void Pump(double seconds, Engine& eng) {
  for (int i = 0; i < static_cast<int>(seconds / eng.steppedDt); ++i) {
    eng.Step();
    adnetwork::AdNetwork::Flush();
  }
}

class BootAdsTest : public EngineTest {};

TEST_F(BootAdsTest, BootSceneStartsTheNetworkOnceAndBannersWaitHiddenForScreens) {
  // Must come before the boot scene loads, since that scene starts the network.
  adnetwork::AdNetwork::SetLockstep(true);
  game::RegisterGameScenes();
  SceneManager::LoadScene(0);
  // Before the menu's first screen: the boot scene holds the menu back for 1.5 s after the
  // network is ready.
  Pump(1, eng());
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Boot");
  ASSERT_TRUE(AdsManager::Instance);
  AdsManager* ads = AdsManager::Instance.get();
  for (AdsManager::AdTier t : {AdsManager::AdTier::High, AdsManager::AdTier::Mid, AdsManager::AdTier::Normal}) {
    // Taking addresses relies on the getters returning references to strings that the manager
    // keeps.
    for (const std::string* id : {&ads->GetRewardedAdId(t), &ads->GetInterstitialAdId(t), &ads->GetAppOpenAdId(t),
                                  &ads->GetBannerAdId(t), &ads->GetMediumRectangleBannerAdId(t),
                                  &ads->GetAdaptiveBannerAdId(t)})
      EXPECT_FALSE(id->empty());
  }
  EXPECT_FALSE(ads->appOpenResumeAdId.empty());
  EXPECT_TRUE(ads->IsInitialize());
  ASSERT_TRUE(ads->bannerView && ads->mRectBanner);
  EXPECT_TRUE(ads->bannerView->IsLoaded());
  EXPECT_FALSE(ads->bannerView->IsVisible());

  // The menu's coin display asks for the banner once its screen is up.
  ASSERT_TRUE(eng().RunUntil([] { return SceneManager::GetActiveScene().name == "UI"; }, 10));
  Pump(1, eng());
  EXPECT_TRUE(ads->bannerView->IsVisible());

  // A second boot must keep the first manager: same pointer, one object, and one initialization
  // line in the log.
  SceneManager::LoadScene(0);
  Pump(2, eng());
  EXPECT_EQ(AdsManager::Instance.get(), ads);
  EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
  EXPECT_EQ(log_->Count("Initializing AdMob SDK..."), 1);
}

}  // namespace
