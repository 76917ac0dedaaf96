/*
 * Creates one object with an AdsManager, fills in its ids and log switch, and returns it. Six ad
 * formats get a plain, a mid and a high id each, and one resume id stands beside them. The fields
 * are filled after AddComponent returns, so code that runs inside that call still sees their
 * default values.
 */
#include "game/scenes/boot/BootAds.h"

#include "engine/core/GameObject.h"
#include "game/services/ads/AdsManager.h"

namespace game {

using KestovarStudio::Ads::AdsManager;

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
  // Unlike the ids above, this one has no mid or high partner.
  m->appOpenResumeAdId = "trainsim-appopen-resume";
  m->enableDetailedLogs = true;
  return go;
}

}  // namespace game
