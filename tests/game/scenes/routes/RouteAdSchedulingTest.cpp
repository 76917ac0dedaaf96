/*
 * Loads the Ayodhya route, checks that the scene holds the ad objects and exactly one preload
 * volume, then hands the spawned locomotive's box collider straight to that volume's trigger
 * handler and reads the outcome from the captured log and the volume's isDone flag.
 */
#include <gtest/gtest.h>

#include "RouteSceneFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/services/ads/AdPreloadTrigger.h"
#include "game/services/ads/AdsLoader.h"
#include "game/services/ads/MidGameAd.h"
#include "kits/railroad/Locomotive.h"

namespace {

class RouteAdSchedulingTest : public RouteSceneFixture {};

// Ayodhya's layout has one "adPreload" volume among its volumes.
TEST_F(RouteAdSchedulingTest, PreloadVolumeLoadsAnInterstitialWhenTheLocoEnters) {
  engine::SceneManager::LoadScene("Ayodhya");
  Step();
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Ayodhya");
  EXPECT_TRUE(engine::FindObjectOfType<MidGameAd>());
  EXPECT_TRUE(engine::FindObjectOfType<AdsLoader>());
  auto triggers = engine::FindObjectsOfType<AdPreloadTrigger>();
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0]->gameObject()->name, "AdPreload");

  ASSERT_TRUE(TrainManager::Instance);
  auto loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  ASSERT_TRUE(loco);
  auto* box = loco->gameObject()->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(box);
  // Cleared after the scene load so that the count below covers just the two handler calls; the
  // second entry must add no further request.
  log_->Clear();
  triggers[0]->OnTriggerEnter(box);
  triggers[0]->OnTriggerEnter(box);
  // No ad manager lives in this test: the handler ran and said so.
  EXPECT_EQ(log_->Count("=== LoadInterstitialAd Called ==="), 1);
  EXPECT_TRUE(triggers[0]->isDone);
}

}  // namespace
