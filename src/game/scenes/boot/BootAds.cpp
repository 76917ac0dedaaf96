#include "game/scenes/boot/BootAds.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/services/ads/AdsManager.h"

namespace game {

using KestovarStudio::Ads::AdsManager;

namespace {

// Stands in for the boot loader's ad steps: start the network once per run, then load the two
// banners that screens show and hide.
struct BootAdsStart : engine::Component {
  void Start() override {
    AdsManager* ads = GetComponent<AdsManager>();
    // A copy made by a later visit to the boot scene is going away with its object.
    if (!ads || AdsManager::Instance.get() != ads || ads->IsInitialize()) return;
    onInit_ = AdsManager::OnAdmobSdkInit.Subscribe([this] {
      onInit_.Reset();
      if (auto m = AdsManager::Instance) {
        m->LoadBannerAd(adnetwork::AdPosition::TopLeft);
        m->LoadMediumRectangleBannerAd(adnetwork::AdPosition::TopLeft);
      }
    });
    ads->InitializeAdmobSkd();
  }
  void OnDestroy() override { onInit_.Reset(); }

  engine::Subscription onInit_;
};

}  // namespace

engine::GameObject* BuildAdsManager() {
  auto* go = engine::GameObject::Create("AdsManager");
  auto* m = go->AddComponent<AdsManager>();
  // Every id the default ad profile fills; an ad profile names them to script their answers.
  m->rewardedAdId = "trainsim-rewarded";
  m->rewardedAdMidId = "trainsim-rewarded-mid";
  m->rewardedAdHighId = "trainsim-rewarded-high";
  m->bannerAdId = "trainsim-banner";
  m->bannerAdMidId = "trainsim-banner-mid";
  m->bannerAdHighId = "trainsim-banner-high";
  m->MediumRectanglebannerAdId = "trainsim-mrect";
  m->MediumRectanglebannerAdMidId = "trainsim-mrect-mid";
  m->MediumRectanglebannerAdHighId = "trainsim-mrect-high";
  m->AddaptivebannerAdId = "trainsim-adaptive";
  m->AddaptivebannerAdMidId = "trainsim-adaptive-mid";
  m->AddaptivebannerAdHighId = "trainsim-adaptive-high";
  m->interstitialAdId = "trainsim-interstitial";
  m->interstitialAdMidId = "trainsim-interstitial-mid";
  m->interstitialAdHighId = "trainsim-interstitial-high";
  m->appOpenAdId = "trainsim-appopen";
  m->appOpenAdMidId = "trainsim-appopen-mid";
  m->appOpenAdHighId = "trainsim-appopen-high";
  m->appOpenResumeAdId = "trainsim-appopen-resume";
  m->enableDetailedLogs = true;
  go->AddComponent<BootAdsStart>();
  return go;
}

}  // namespace game
