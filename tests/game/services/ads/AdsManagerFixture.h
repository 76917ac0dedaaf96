// The ad manager tests' fixture: a stepped engine whose ad network plays a profile written in
// the test (reports delivered in lockstep with the frames), a fake UTC clock, and a manager on
// its own object with an id per tier that names its format and tier ("rewarded-high").
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"

namespace ads_manager_test {

using KestovarStudio::Ads::AdsManager;
using AdTier = AdsManager::AdTier;

inline void FillIds(AdsManager& m) {
  m.rewardedAdHighId = "rewarded-high", m.rewardedAdMidId = "rewarded-mid", m.rewardedAdId = "rewarded";
  m.interstitialAdHighId = "interstitial-high", m.interstitialAdMidId = "interstitial-mid",
  m.interstitialAdId = "interstitial";
  m.appOpenAdHighId = "appopen-high", m.appOpenAdMidId = "appopen-mid", m.appOpenAdId = "appopen";
  m.bannerAdHighId = "banner-high", m.bannerAdMidId = "banner-mid", m.bannerAdId = "banner";
  m.MediumRectanglebannerAdHighId = "mrect-high", m.MediumRectanglebannerAdMidId = "mrect-mid",
  m.MediumRectanglebannerAdId = "mrect";
  m.AddaptivebannerAdHighId = "adaptive-high", m.AddaptivebannerAdMidId = "adaptive-mid",
  m.AddaptivebannerAdId = "adaptive";
  m.appOpenResumeAdId = "resume";
}

class AdsManagerTest : public testing_support::EngineTest {
 protected:
  AdsManagerTest() { adnetwork::AdNetwork::SetLockstep(true); }

  // Installs a profile from JSON text; fails the test when it does not read.
  void UseProfile(const std::string& json) {
    std::string error;
    auto profile = adnetwork::ParseAdProfile(json, "test-profile.json", &error);
    ASSERT_TRUE(profile) << error;
    adnetwork::AdNetwork::SetProfile(std::move(*profile));
  }

  // A manager on its own object; initialised (the network's answer delivered) unless asked not.
  AdsManager* MakeManager(bool initialise = true) {
    auto* go = engine::GameObject::Create("AdsManager");
    auto* m = go->AddComponent<AdsManager>();
    FillIds(*m);
    if (initialise) {
      m->InitializeAdmobSkd();
      EXPECT_TRUE(PumpUntil([m] { return m->IsInitialize(); }));
      Pump(2);  // the init event's own hop
    }
    adnetwork::AdNetwork::ClearLoadRequests();
    return m;
  }

  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Step();
      adnetwork::AdNetwork::Flush();
    }
  }
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Pump();
    }
    return done();
  }
  // Frames enough for every load the default delays start to answer and be handled.
  void Settle(double seconds = 3) { Pump(static_cast<int>(seconds / eng().steppedDt)); }

  // Ad unit ids of the loads asked for so far, in order.
  static std::vector<std::string> Requests() {
    std::vector<std::string> ids;
    for (const auto& r : adnetwork::AdNetwork::LoadRequests()) ids.push_back(r.adUnitId);
    return ids;
  }
};

}  // namespace ads_manager_test
