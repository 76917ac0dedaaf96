/*
 * Builds the audio manager and the coin system through a boot scene and checks that the menu music
 * is both playing and audible in the mixer's output. Leaving the boot scene and coming back must
 * still leave one object of each kind. A separate test checks that the built-in templates can be
 * found by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TestEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "game/scenes/templates/Templates.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;

namespace {

class BootObjectsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Added first, so it is scene 0, which the test loads by index.
    SceneManager::AddToBuild("Boot", [] {
      game::BuildAudioManager();
      game::BuildCoinSystem();
    });
    SceneManager::AddToBuild("UI", [] {});
  }
};

TEST_F(BootObjectsTest, BootObjectsPlayTheMenuMusicAndKeepOneWallet) {
  SceneManager::LoadScene(0);
  Step();
  AudioManager* audio = AudioManager::instance.get();
  ASSERT_TRUE(audio);
  ASSERT_TRUE(CoinSystem::Instance);
  EXPECT_TRUE(audio->background->isPlaying());
  EXPECT_TRUE(audio->background->loop);
  EXPECT_EQ(audio->background->clip->name, "MenuMusic");
  for (const auto& clip : {audio->primaryButtonClickSfx, audio->popupOpen, audio->popupClose, audio->backButtonSfx,
                           audio->coinDebit, audio->coinCredit})
    EXPECT_TRUE(clip);

  // The music is heard through the mixer once a front end opens it.
  AudioMixer::Get().Open(22050, 2);
  RunFor(0.5);
  // The buffer takes its size from what the mixer has queued, so the peak is searched over all the
  // sound waiting there.
  std::vector<float> out(AudioMixer::Get().queued());
  AudioMixer::Get().Pull(out);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.01f);

  SceneManager::LoadScene("UI");
  Step();
  // The boot builder runs a second time here, and still only one manager and one wallet may remain
  // two steps later.
  SceneManager::LoadScene(0);
  Step(2);
  EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<CoinSystem>().size(), 1u);
}

TEST_F(BootObjectsTest, TemplatesAreRegisteredByName) {
  game::RegisterBuiltInTemplates();
  for (const char* name : {"DilougeBox", "ProgressDilouge", "Message", "AudioManager", "CoinSystem"})
    EXPECT_TRUE(Resources::IsRegistered(name)) << name;
}

}  // namespace
