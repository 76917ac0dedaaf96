#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/Popup.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"

using engine::GameObject;
using KestovarStudio::Ads::AdsManager;
using Overlay = kestovarstudio::Ads::Ads;

namespace {

class RewardedAdScenario : public testing_support::EngineTest {
 protected:
  RewardedAdScenario() { adnetwork::AdNetwork::SetLockstep(true); }

  // Rewarded ads earn their reward after 3 s on screen and close only by their button.
  void UseProfile() {
    std::string error;
    auto profile = adnetwork::ParseAdProfile(R"({"defaults": {"countdownSeconds": 3, "closeAfterSeconds": null}})",
                                             "scenario-profile.json", &error);
    ASSERT_TRUE(profile) << error;
    adnetwork::AdNetwork::SetProfile(std::move(*profile));
  }
};

constexpr const char* kCloseButton = "AdCanvas/FullScreenAd/CloseButton";

}  // namespace

// From the boot scene to the menu scene, a screen asks the overlay for a rewarded ad; the player
// watches it, presses its close button, and the screen hears of the reward once.
TEST_F(RewardedAdScenario, CloseButtonEndsTheAdAndTheRewardIsGrantedOnce) {
  UseProfile();
  game::RegisterGameScenes();
  engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(RunUntil([] { return AdsManager::Instance && AdsManager::Instance->IsInitialize(); }, 30));
  // The app-open ad that greets every start comes first; the player closes it.
  ASSERT_TRUE(RunUntil([] { return GameObject::Find(kCloseButton) != nullptr; }, 10));
  ASSERT_TRUE(engine::EventSystem::Press(kCloseButton));
  ASSERT_TRUE(RunUntil([] { return AdsManager::Instance->hasShownAppOpenInFirstScreen(); }, 5));
  engine::SceneManager::LoadScene("UI");
  Step(2);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "UI");
  ASSERT_TRUE(AudioManager::instance);

  Overlay* overlay = Popup<Overlay>::Setup();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->gameObject()->name, "Ads");
  int rewarded = 0, failed = 0;
  overlay->ShowRewardedAd([&] { ++rewarded; }, [&] { ++failed; }, true);
  // Input is held by the overlay while the ad loads.
  EXPECT_TRUE(overlay->graphicRaycaster->enabled());
  EXPECT_TRUE(GameObject::Find("Ads/Popup"));

  ASSERT_TRUE(RunUntil([] { return GameObject::Find("AdCanvas/FullScreenAd") != nullptr; }, 10));
  EXPECT_FALSE(engine::EventSystem::Press(kCloseButton)) << "no close button before the countdown ends";
  ASSERT_TRUE(RunUntil([] { return GameObject::Find(kCloseButton) != nullptr; }, 10));
  EXPECT_EQ(rewarded + failed, 0) << "nothing is reported while the ad is on screen";

  ASSERT_TRUE(engine::EventSystem::Press(kCloseButton));
  ASSERT_TRUE(RunUntil([&] { return rewarded + failed > 0; }, 5));
  RunFor(8);  // past the app-open delay and the manager's reload
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(GameObject::Find("AdCanvas/FullScreenAd"));
  EXPECT_FALSE(GameObject::Find("Ads/Popup")) << "the overlay closed";
  EXPECT_FALSE(overlay->graphicRaycaster->enabled());
  EXPECT_FALSE(overlay->isShowingAd);
  EXPECT_TRUE(AudioManager::instance->background->isPlaying()) << "the menu music plays again";
}
