/*
 * Walks the registered scenes from boot to the menu and back, and checks that the wallet and the
 * audio manager made on the first boot stay the same objects, with one of each alive at the end.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "game/flow/boot/LoadHomeScreen.h"
#include "game/scenes/boot/GameScenes.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;
using testing_support::EngineTest;

TEST_F(EngineTest, BootSceneServicesAreSingleAndOutliveSceneLoads) {
  game::RegisterGameScenes();
  SceneManager::LoadScene(0);
  Step();
  ASSERT_TRUE(CoinSystem::Instance);
  ASSERT_TRUE(AudioManager::instance);
  // The first boot's pointers are kept so that the later checks compare identity: a new copy that
  // took over the static instance would still be non-null, but it would not match these.
  CoinSystem* wallet = CoinSystem::Instance.get();
  AudioManager* audio = AudioManager::instance.get();

  SceneManager::LoadScene("UI");
  Step(2);
  EXPECT_EQ(CoinSystem::Instance.get(), wallet);
  EXPECT_EQ(AudioManager::instance.get(), audio);

  // Back to the boot scene, as every way out of a drive does: the new copies give way.
  SceneManager::LoadScene(0);
  Step(2);
  EXPECT_EQ(CoinSystem::Instance.get(), wallet);
  EXPECT_EQ(AudioManager::instance.get(), audio);
  EXPECT_EQ(FindObjectsOfType<CoinSystem>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);
  ASSERT_EQ(FindObjectsOfType<LoadHomeScreen>().size(), 1u);
  EXPECT_TRUE(GameObject::Find("BootCanvas/LoadingPanel")->activeSelf()) << "the boot shows its loading panel";
}
