// The pause panel holds the drive (scaled time and sounds) while its own animation runs, and
// leads back to the drive, to photo mode or out to the main menu.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/AudioClip.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/flow/pause/PauseMenu.h"
#include "game/flow/pause/PauseScreen.h"
#include "game/flow/pause/ScreenshotManager.h"

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;

namespace {

// Counts down in game time, as the drive's timed waits do.
class GameTimer : public Component {
 public:
  // Stays false until half a second of scaled time has passed, so it shows whether the drive's
  // clock has been running.
  bool rang = false;
  void Start() override { StartRoutine(Ring()); }

 private:
  Routine Ring() {
    co_await WaitForSeconds{0.5f};
    rang = true;
  }
};

// Boot is registered first and so gets build index 0, the scene that the main menu exit is
// expected to load. The pointers refer to objects of the Drive scene, so tests that leave it look
// for objects by name instead.
class PauseMenuTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The build list is static, and scenes left in it by another test would shift Boot away from
    // index 0.
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Boot", [this] {
      ++bootLoads_;
      GameObject::Create("BootMarker");
    });
    SceneManager::AddToBuild("Drive", [this] {
      GameObject* canvas = ui::MakeCanvas("Canvas");
      GameObject* controls = ui::MakeRect("Controls", canvas, {.stretch = true});
      screen_ = game::flow::BuildPauseScreen(controls);
      timer_ = GameObject::Create("Timer")->AddComponent<GameTimer>();
      engineSound_ = GameObject::Create("Engine")->AddComponent<AudioSource>();
      engineSound_->clip = AudioClip::Create("idle", 10000, 1, 1000);
      engineSound_->loop = true;
    });
    SceneManager::LoadScene("Drive");
    // The components need a frame to start before the menu and the sound can be checked.
    Step();
    ASSERT_TRUE(screen_.menu);
    ASSERT_TRUE(engineSound_->isPlaying());
  }

  PauseMenu* menu() { return screen_.menu; }
  GameObject* panel() { return menu()->pauesPanel.get(); }
  float panelScale() { return menu()->pauesChild->localScale().x; }

  game::flow::PauseScreen screen_;
  GameTimer* timer_ = nullptr;
  AudioSource* engineSound_ = nullptr;
  int bootLoads_ = 0;
};

TEST_F(PauseMenuTest, PauseHoldsGameTimeAndSoundsWhileThePanelAnimates) {
  ASSERT_TRUE(EventSystem::Press("Canvas/Controls/PauseButton"));
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_TRUE(panel()->activeSelf());

  // Taken after the pause, so any later difference means that the sound ran on while it was held.
  const float heard = engineSound_->time();
  // A full second is twice what the timer needs, so a timer still silent afterwards proves that
  // scaled time stood still.
  RunFor(1.0);
  EXPECT_FLOAT_EQ(panelScale(), 1.0f);  // the panel's own animation ignores the pause
  EXPECT_FALSE(timer_->rang);
  EXPECT_FLOAT_EQ(engineSound_->time(), heard);

  ASSERT_TRUE(EventSystem::Press("PauseMenu/PausePanel/Panel/ResumeButton"));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_TRUE(panel()->activeSelf());  // until the scale-out ends
  // This is enough for the scale-out to end and for the timer to ring, since its half second goes
  // on counting once the time scale is back at 1.
  RunFor(0.6);
  EXPECT_FALSE(panel()->activeSelf());
  EXPECT_TRUE(timer_->rang);
  EXPECT_GT(engineSound_->time(), heard);
}

TEST_F(PauseMenuTest, PausingAgainDuringTheScaleOutKeepsThePanelUp) {
  menu()->EnablePause();
  RunFor(0.5);
  menu()->ResumeGame();
  // The scale-out is still under way after 0.1 seconds. The 0.6 seconds that follow the second
  // pause would let it finish, so a scale-out that was not cancelled would hide the panel.
  RunFor(0.1);
  menu()->EnablePause();
  RunFor(0.6);
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_FLOAT_EQ(panelScale(), 1.0f);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(PauseMenuTest, PhotoModeRunsTheDriveWithoutTheControlsUntilItIsLeft) {
  GameObject* controls = menu()->controls.get();
  menu()->EnablePause();
  RunFor(0.5);
  // The drive runs again at once, while the panel takes until the end of its scale-out to
  // disappear.
  ASSERT_TRUE(EventSystem::Press("PauseMenu/PausePanel/Panel/PhotoModeButton"));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_TRUE(menu()->photoMode->activeSelf());
  EXPECT_FALSE(controls->activeSelf());
  RunFor(0.6);
  EXPECT_FALSE(panel()->activeSelf());
  EXPECT_TRUE(timer_->rang);

  ASSERT_TRUE(EventSystem::Press("PauseMenu/PhotoMode/Capture/ExitPhotoMode"));
  EXPECT_FALSE(menu()->photoMode->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
}

TEST_F(PauseMenuTest, MainMenuUnpausesClearsTheDriveAndLeavesOnceWithoutAnAd) {
  // An empty entry is enough to show that the list gets cleared. Like the pantograph state below,
  // it is static and would otherwise reach the next drive.
  customModeModules::wagons.emplace_back();
  customModeModules::pantographState = decltype(customModeModules::pantographState)::FrontPanto;
  menu()->EnablePause();
  RunFor(0.5);

  // No ad overlay in this scene: the failure path is the same exit. A second press is ignored.
  ASSERT_TRUE(EventSystem::Press("PauseMenu/PausePanel/Panel/MainMenuButton"));
  menu()->MainMenu();
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_TRUE(customModeModules::wagons.empty());
  EXPECT_EQ(customModeModules::pantographState, decltype(customModeModules::pantographState)::NotConnected);

  // The exit is not immediate, so the test waits up to five seconds for the active scene to
  // change.
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 0; }, 5.0));
  // The extra half second gives a second load, caused by the second press, time to show up in
  // bootLoads_.
  RunFor(0.5);
  EXPECT_EQ(bootLoads_, 1);
  EXPECT_TRUE(GameObject::Find("BootMarker"));
  EXPECT_FALSE(GameObject::Find("PauseMenu"));
}

TEST_F(PauseMenuTest, ADriveReplacedWhilePausedGivesTheSoundBack) {
  menu()->EnablePause();
  // The scene goes away without ResumeGame or MainMenu being called, so the listener's pause has
  // to be lifted as the menu is torn down. It is global and would otherwise silence the next
  // scene.
  SceneManager::LoadScene("Boot");
  Step(2);
  ASSERT_TRUE(GameObject::Find("BootMarker"));
  EXPECT_FALSE(AudioListener::pause());
}

}  // namespace
