/*
 * Builds the settings screen on a bare canvas and works it through its button paths and sliders,
 * checking the effect on the engine's quality level, frame rate, audio volumes and stored
 * preferences. A test first calls LoadMenu, which registers and loads a one-scene build, then
 * Show, because the window starts hidden and its controls cannot be pressed until it is active.
 * Preferences written in one run carry over an engine restart, which is how restoring is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiBuild.h"
#include "game/core/audio/AudioManager.h"
#include "game/flow/settings/DeviceMemory.h"
#include "game/flow/settings/SettingsController.h"
#include "game/scenes/menu/SettingsScreen.h"

using namespace engine;

namespace {

// A menu scene holding only a canvas and the settings screen.
class SettingsScreenTest : public testing_support::EngineTest {
 protected:
  // The memory size is fixed before the scene loads, so the settings code starts on a known device
  // whatever machine runs the test. Clearing the build list first lets a test call this twice, as
  // the restart test does, without registering "UI" a second time.
  void LoadMenu(int memoryMb = 8192, bool withAudio = false) {
    settings::SetSystemMemorySizeForTesting(memoryMb);
    SceneManager::ClearBuildList();
    // The flag is captured by value because the builder stays in the build list after this call
    // has returned.
    SceneManager::AddToBuild("UI", [withAudio] {
      if (withAudio) {
        GameObject* audio = GameObject::Create("AudioManager");
        auto* manager = audio->AddComponent<AudioManager>();
        manager->background = GameObject::Create("Music", audio->transform())->AddComponent<AudioSource>();
        manager->sfx = GameObject::Create("Sfx", audio->transform())->AddComponent<AudioSource>();
      }
      GameObject* canvas = ui::MakeCanvas("Canvas");
      BuildSettingsScreen(canvas);
    });
    SceneManager::LoadScene("UI");
    Step(2);
  }
  // The build list is static and would otherwise hand this fixture's scene on to the next test.
  ~SettingsScreenTest() override { SceneManager::ClearBuildList(); }

  // The object at `path` below the settings screen, active or not.
  static GameObject* At(const std::string& path) {
    // Only the screen's root is looked up by global path, which finds active objects; the search
    // from its transform also reaches into the hidden window. The result is not checked for null,
    // so the path must exist.
    return GameObject::Find("Canvas/SettingsScreen")->transform()->Find(path)->gameObject();
  }
  // Activates the window directly, since this scene has no home screen with a button to open it.
  static void Show() { At("Window")->SetActive(true); }
  static SettingsController* Controller() {
    return GameObject::Find("Canvas/SettingsScreen")->GetComponent<SettingsController>();
  }
};

}  // namespace

TEST_F(SettingsScreenTest, EveryControlIsPressableByItsPath) {
  LoadMenu();
  Show();
  Step();
  // The order matters: the tabs come last, and AudioTab after GraphicsTab, because the audio tab
  // hides the Graphics group that holds the controls pressed before it.
  for (const char* path : {
           "Canvas/SettingsScreen/Window/Graphics/Quality/Low",
           "Canvas/SettingsScreen/Window/Graphics/Quality/Medium",
           "Canvas/SettingsScreen/Window/Graphics/Quality/High",
           "Canvas/SettingsScreen/Window/Graphics/Quality/VeryHigh",
           "Canvas/SettingsScreen/Window/Graphics/Quality/Ultra",
           "Canvas/SettingsScreen/Window/Graphics/Shadow/Off",
           "Canvas/SettingsScreen/Window/Graphics/Shadow/On",
           "Canvas/SettingsScreen/Window/Graphics/FrameRate/30",
           "Canvas/SettingsScreen/Window/Graphics/FrameRate/60",
           "Canvas/SettingsScreen/Window/Tabs/GraphicsTab",
           "Canvas/SettingsScreen/Window/Tabs/AudioTab",
       }) {
    EXPECT_TRUE(EventSystem::Press(path)) << path;
    RunFor(1.0);
  }
  // The audio tab is showing now.
  EXPECT_TRUE(At("Window/Audio")->activeSelf());
  EXPECT_FALSE(At("Window/Graphics")->activeSelf());
  EXPECT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Audio/Music"));
  EXPECT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Close"));
  // No step runs between the press and this check, so closing has to hide the window at once.
  EXPECT_FALSE(At("Window")->activeSelf());
}

TEST_F(SettingsScreenTest, ChoicesAreStoredAndRestoredAcrossARestart) {
  LoadMenu();
  Show();
  Step();
  ASSERT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Graphics/Quality/VeryHigh"));
  ASSERT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Graphics/Shadow/On"));
  ASSERT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Graphics/FrameRate/30"));
  RunFor(1.0);
  // The two values differ from each other and from full volume, so swapped keys or a fallback to
  // the default would show after the restart.
  Controller()->backgroundSfx->SetValue(0.55f);
  Controller()->sfxSlider->SetValue(0.25f);
  // VeryHigh is the fourth of the five buttons, index 3 counted from 0, but it selects engine
  // quality level 4. After the restart both numbers are checked, so neither can stand in for the
  // other.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_EQ(Application::targetFrameRate(), 30);

  RestartEngine();
  // Level and frame rate are moved away from the choices made above, so finding 4 and 30 again
  // proves that loading the menu applied the stored values.
  QualitySettings::SetQualityLevel(0);
  Application::SetTargetFrameRate(60);
  LoadMenu();
  RunFor(1.0);
  SettingsController* c = Controller();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_EQ(c->previousQualitySettingsIndex, 3);
  EXPECT_EQ(c->previousShadowIndex, 1);
  EXPECT_EQ(c->previousFpsIndex, 0);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_FLOAT_EQ(c->backgroundSfx->value(), 0.55f);
  EXPECT_FLOAT_EQ(c->sfxSlider->value(), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetInt("Shadow", -1), 1);
  // The hidden window shows the restored choices once it opens.
  auto shows = [](const char* path, Color expected) {
    Color got = At(path)->GetComponent<Image>()->color;
    // Sums the differences of the three colour channels and ignores alpha. Channels off by 0.0002
    // each give 0.0006 and match; off by 0.0005 each they give 0.0015 and do not.
    return std::abs(got.r - expected.r) + std::abs(got.g - expected.g) + std::abs(got.b - expected.b) < 1e-3f;
  };
  EXPECT_TRUE(shows("Window/Graphics/Quality/VeryHigh", c->enableButtonColor));
  EXPECT_TRUE(shows("Window/Graphics/Quality/Low", c->disableButtonColor));
  EXPECT_TRUE(shows("Window/Graphics/Shadow/On", c->enableButtonColor));
  EXPECT_TRUE(shows("Window/Graphics/FrameRate/30", c->enableButtonColor));
  EXPECT_TRUE(shows("Window/Graphics/FrameRate/60", c->disableButtonColor));
}

TEST_F(SettingsScreenTest, MenuAudioFollowsTheSliders) {
  // Only the music volume is stored, and before the scene loads, so the checks below cover both
  // cases: music starts at the stored 0.8 and effects at the default 1.0.
  PlayerPrefs::SetFloat("BackgroundSfx", 0.8f);
  LoadMenu(8192, true);
  AudioManager* audio = AudioManager::instance.get();
  ASSERT_NE(audio, nullptr);
  EXPECT_FLOAT_EQ(audio->background->volume, 0.8f);
  EXPECT_FLOAT_EQ(audio->sfx->volume, 1.0f);
  Show();
  ASSERT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Tabs/AudioTab"));
  RunFor(1.0);
  // A press at the slider's centre sets half volume.
  ASSERT_TRUE(EventSystem::Press("Canvas/SettingsScreen/Window/Audio/Effects"));
  EXPECT_NEAR(audio->sfx->volume, 0.5f, 0.02f);
  EXPECT_NEAR(PlayerPrefs::GetFloat("SFX"), 0.5f, 0.02f);
  // Moving the effects slider must leave the music at its 0.8.
  EXPECT_FLOAT_EQ(audio->background->volume, 0.8f);
}
