/*
 * Boots a small scene that carries the menu audio and checks how its manager starts music, applies
 * volumes and plays effects. SetUp registers the scenes, Boot loads the first one and runs a
 * frame, and the tests then reach the manager through its static instance. Stored volumes have to
 * be written before Boot, because they are read while the manager starts. Later changes arrive
 * through the static events of SettingsController, whose subscriptions have to end with the
 * manager. Playback times are checked against simulated frames of 0.02 s.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/audio/GUIAudioManager.h"
#include "game/flow/settings/SettingsController.h"

using namespace engine;

namespace {

// One channel at 1000 samples per second, so a sample is a millisecond: 0.5 s gives 500 samples.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
  auto c = AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000);
  c->name = name;
  return c;
}

// A boot scene holding only the menu audio, as the game's boot scene carries it.
void BuildBoot() {
  auto* go = GameObject::Create("AudioManager");
  auto* music = go->AddComponent<AudioSource>();
  // With playOnAwake off, music heard after the boot can only have been started by the manager.
  music->playOnAwake = false;
  music->loop = true;
  auto* sfx = go->AddComponent<AudioSource>();
  sfx->playOnAwake = false;
  auto* m = go->AddComponent<AudioManager>();
  m->background = music;
  m->sfx = sfx;
  m->backgroundMusic = Clip("music", 10.0f);
  m->primaryButtonClickSfx = Clip("click", 0.5f);
  m->coinDebit = Clip("debit", 0.5f);
}

class AudioManagerTest : public testing_support::EngineTest {
 protected:
  // The order of registration gives the build index: Boot is 0, which the tests load by number,
  // and UI is 1.
  void SetUp() override {
    SceneManager::AddToBuild("Boot", BuildBoot);
    SceneManager::AddToBuild("UI", [] { GameObject::Create("UI"); });
  }
  void Boot() {
    SceneManager::LoadScene(0);
    // Lets the load take effect and runs the first frame. Music already plays during it, which the
    // time check in StartAndStopMusic counts in.
    Step();
  }
  AudioManager* M() { return AudioManager::instance.get(); }
};

// Nothing is stored yet, so the fallback volumes show: 0.3 for music and 1.0 for effects.
TEST_F(AudioManagerTest, FirstRunPlaysMusicAtStoredDefaults) {
  Boot();
  ASSERT_TRUE(M());
  EXPECT_FLOAT_EQ(M()->background->volume, 0.3f);
  EXPECT_FLOAT_EQ(M()->sfx->volume, 1.0f);
  EXPECT_TRUE(M()->background->isPlaying());
  EXPECT_EQ(M()->background->clip, M()->backgroundMusic);
}

TEST_F(AudioManagerTest, StoredVolumesAreApplied) {
  // The key "BackgroundSfx" holds the volume of the music, and "SFX" that of the effects. Renaming
  // either would lose what players have stored.
  PlayerPrefs::SetFloat("BackgroundSfx", 0.6f);
  PlayerPrefs::SetFloat("SFX", 0.2f);
  Boot();
  EXPECT_FLOAT_EQ(M()->background->volume, 0.6f);
  EXPECT_FLOAT_EQ(M()->sfx->volume, 0.2f);
}

TEST_F(AudioManagerTest, BootSceneLoadedAgainKeepsTheRunningMusic) {
  Boot();
  AudioManager* first = M();
  SceneManager::LoadScene("UI");
  Step();
  RunFor(1.0);
  float before = first->background->time();
  // Proves that the music went on through the change of scene. Without it, the last comparison
  // could pass on music that had restarted near zero.
  ASSERT_GT(before, 0.9f);

  SceneManager::LoadScene(0);  // back from a drive
  // Loading the boot scene builds a second manager with its own sources. After two frames the
  // duplicate must be gone and the first one still be the instance.
  Step(2);
  EXPECT_EQ(M(), first);
  EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);
  EXPECT_TRUE(first->background->isPlaying());
  EXPECT_GT(first->background->time(), before);  // not restarted
}

TEST_F(AudioManagerTest, PlaySfxIgnoresAbsentClipsAndCutsThePreviousSound) {
  Boot();
  M()->PlaySfx(nullptr);
  EXPECT_FALSE(M()->sfx->isPlaying());

  M()->PlaySfx(M()->primaryButtonClickSfx);
  // Five frames of 0.02 s bring the sound to 0.1 s, well inside its 0.5 s, so it is still running
  // when the null clip arrives.
  Step(5);
  ASSERT_TRUE(M()->sfx->isPlaying());
  M()->PlaySfx(nullptr);  // neither stops nor restarts
  EXPECT_TRUE(M()->sfx->isPlaying());
  EXPECT_NEAR(M()->sfx->time(), 0.1f, 1e-4);

  M()->PlaySfx(M()->coinDebit);
  EXPECT_EQ(M()->sfx->clip, M()->coinDebit);
  // No frame has passed since the call, so a sound that was really cut and replaced stands at
  // exactly zero.
  EXPECT_EQ(M()->sfx->time(), 0.0f);
  EXPECT_TRUE(M()->sfx->isPlaying());
}

TEST_F(AudioManagerTest, StartAndStopMusic) {
  Boot();
  RunFor(0.5);
  M()->StartPlayBackgroundMusic();  // playing: not restarted
  // 0.5 s plus the boot frame of 0.02 s; a restart would have put the time back to zero.
  EXPECT_NEAR(M()->background->time(), 0.52f, 1e-3);  // the boot frame played too

  M()->StopBackgroundMusic();
  EXPECT_FALSE(M()->background->isPlaying());
  M()->StopBackgroundMusic();  // already stopped: harmless
  M()->StartPlayBackgroundMusic();
  EXPECT_TRUE(M()->background->isPlaying());
  EXPECT_EQ(M()->background->time(), 0.0f);
}

TEST_F(AudioManagerTest, FollowsVolumeEventsOnlyWhileEnabled) {
  Boot();
  SettingsController::OnBackgroundSfxChange.Invoke(0.8f);
  SettingsController::OnSFXChange.Invoke(0.4f);
  EXPECT_FLOAT_EQ(M()->background->volume, 0.8f);
  EXPECT_FLOAT_EQ(M()->sfx->volume, 0.4f);

  M()->SetEnabled(false);
  SettingsController::OnBackgroundSfxChange.Invoke(0.1f);
  SettingsController::OnSFXChange.Invoke(0.1f);
  // Events raised while the manager is disabled are lost on it, and the volumes keep their last
  // values of 0.8 and 0.4.
  EXPECT_FLOAT_EQ(M()->background->volume, 0.8f);
  EXPECT_FLOAT_EQ(M()->sfx->volume, 0.4f);

  M()->SetEnabled(true);
  SettingsController::OnSFXChange.Invoke(0.7f);
  EXPECT_FLOAT_EQ(M()->sfx->volume, 0.7f);
}

TEST_F(AudioManagerTest, DestroyedDuplicateLeavesNoSubscription) {
  Boot();
  // Taken with one manager running. A duplicate that subscribed and was destroyed without
  // unsubscribing would raise the number.
  int before = SettingsController::OnSFXChange.SubscriberCount();
  SceneManager::LoadScene(0);
  Step(2);
  EXPECT_EQ(SettingsController::OnSFXChange.SubscriberCount(), before);
}

TEST_F(AudioManagerTest, OldSoundTableOnlyLogs) {
  auto* go = GameObject::Create("Gui");
  auto* g = go->AddComponent<GUIAudioManager>();
  // The logged line carries the name of the enum value and of the clip, so the clip needs its name
  // set, as Clip does.
  g->guiAudios.push_back({GuiAudioType::CoinCollect, Clip("coin", 0.1f)});
  g->PlaySoundEffect(GuiAudioType::CoinCollect);
  EXPECT_TRUE(log_->Contains("gui audio type is CoinCollect and clip is coin"));
}

}  // namespace
