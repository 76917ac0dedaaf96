/*
 * Runs a real SettingsController in a small test scene and checks how stored preferences, the
 * memory-based suggestion and button presses end up in the quality level, frame rate, volumes and
 * highlights. Load sets the memory size to report, registers a scene that wires up the controller,
 * loads it and steps the engine. Whatever startup is meant to see, such as stored prefs or event
 * listeners, must therefore be in place before Load. The tests then call the controller's methods
 * directly and use RunFor to move its tweens along.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/settings/DeviceMemory.h"
#include "game/flow/settings/SettingsController.h"

using namespace engine;

namespace {

const Color kOn{1, 0.5f, 0, 1};
const Color kOff{0.2f, 0.2f, 0.2f, 1};

// Alpha is left out. The tolerance absorbs the rounding a finished tween leaves, while kOn and
// kOff lie at least 0.2 apart in each of the three channels, so a half-finished fade matches
// neither.
bool SameColor(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// A controller wired to a small canvas: five quality buttons, the shadow and frame-rate pairs,
// two tab panels with headings and a focus marker, the suggestion label and both sliders, drawn
// as the scene draws them at first (quality 0, shadow 0 and 60 fps enabled).
class Settings : public testing_support::EngineTest {
 protected:
  // These are set through static calls and could carry over, so each is put back to a fixed value
  // for the test that follows.
  ~Settings() override {
    SceneManager::ClearBuildList();
    QualitySettings::SetQualityLevel(3);
    Application::SetTargetFrameRate(60);
  }

  // Builds the scene; `before` may change the controller's scene data first.
  void Load(int memoryMb = 8192, std::function<void(SettingsController*)> before = {}) {
    // Set before the scene loads, because the controller turns the memory size into its suggestion
    // during startup.
    settings::SetSystemMemorySizeForTesting(memoryMb);
    // A test may call Load twice, as one does after RestartEngine; clearing first keeps a single
    // UI scene in the list.
    SceneManager::ClearBuildList();
    // `before` is captured by copy because the build list still holds this function after Load has
    // returned.
    SceneManager::AddToBuild("UI", [this, before] {
      GameObject* canvas = ui::MakeCanvas("Canvas");
      auto* c = canvas->AddComponent<SettingsController>();
      c->enableButtonColor = kOn;
      c->disableButtonColor = kOff;
      c->focusColor = kOn;
      c->defaultColor = kOff;
      auto row = [canvas](const char* name, int n, int highlighted) {
        std::vector<Ref<Image>> images;
        for (int i = 0; i < n; ++i)
          images.emplace_back(
              ui::MakeImage(name + std::to_string(i), canvas, {}, {.color = i == highlighted ? kOn : kOff}));
        return images;
      };
      // The quality buttons stand for levels 1 to 5, so a button's index is its level minus one:
      // stored level 2 highlights button 1.
      c->settingsButtons = row("Quality", 5, 0);
      c->shadowButtons = row("Shadow", 2, 0);
      // Index 0 is the 30 fps button and index 1 the 60 fps button.
      c->fpsButton = row("Fps", 2, 1);
      for (int i = 0; i < 2; ++i) {
        c->tabHeadingsText.emplace_back(
            ui::MakeLabel("Heading" + std::to_string(i), canvas, {}, {.color = i == 0 ? kOn : kOff}));
        GameObject* panel =
            ui::MakeRect("Panel" + std::to_string(i), canvas, {.pos = {0, SettingsController::kPanelY}});
        panel->SetActive(i == 0);
        c->content.emplace_back(ui::RectOf(panel));
      }
      // One x position of the focus marker per tab. The marker starts at the first, and a switch
      // to tab 1 must bring it to 100.
      c->tabHeadingFocusLocalPos = {-100, 100};
      c->focus = ui::RectOf(ui::MakeRect("Focus", canvas, {.pos = {-100, 0}}));
      c->graphicText = ui::MakeLabel("Suggestion", canvas);
      c->backgroundSfx = ui::MakeSlider("Music", canvas, {},
                                        {.onValueChanged = ui::Call(c, &SettingsController::AdjustBackgroundMusic)});
      c->sfxSlider =
          ui::MakeSlider("Effects", canvas, {}, {.onValueChanged = ui::Call(c, &SettingsController::AdjustSFX)});
      // Runs after the wiring, so it can take away what was just set, as the test without sliders
      // does.
      if (before) before(c);
      controller = c;
    });
    SceneManager::LoadScene("UI");
    // Lets the controller's startup run, so that a test finds the stored or suggested values
    // applied as soon as Load returns.
    Step(2);
  }

  // Stops the engine, writes `text` as the prefs file and starts again.
  void RestartWithPrefs(const std::string& text) {
    // The old engine goes first, so nothing it might still save can replace the text, and the new
    // one finds the file already there when it starts.
    engine_.reset();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the new engine is made.
    std::ofstream(dataDir() / "prefs.json", std::ios::trunc) << text;
    engine_ = std::make_unique<Engine>(MakeOptions());
  }

  static Color ColorOf(const Ref<Image>& image) { return image->color; }

  // Set by the scene's build function: null until the first Load, and not to be used between an
  // engine restart and the next Load.
  SettingsController* controller = nullptr;
};

}  // namespace

TEST_F(Settings, SuggestionFollowsTheMemorySize) {
  struct Case {
    float ramGb;
    const char* label;
    int level;  // -1: the level is left alone
  };
  const char* none = "Cant able to suggest quality settings.";
  // The suggestions form bands with gaps between them: 2 GB is still LOW and 3 GB is MEDIUM, but
  // 2.5 GB gets no suggestion. NaN has to fall through to the same text as a gap.
  const Case cases[] = {
      {0.5f, none, -1},
      {1, "LOW", 0},
      {2, "LOW", 0},
      {2.5f, none, -1},
      {3, "MEDIUM", 2},
      {3.5f, "MEDIUM", 2},
      {3.6f, none, -1},
      {4, "HIGH", 3},
      {4.5f, "HIGH", 3},
      {4.7f, none, -1},
      {5, "ULTRA", 5},
      {64, "ULTRA", 5},
      {std::numeric_limits<float>::quiet_NaN(), none, -1},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ramGb);
    // No band sets level 1, so finding it unchanged afterwards proves that the call left the level
    // alone.
    QualitySettings::SetQualityLevel(1);
    controller->RecommendGraphicSettings(c.ramGb);
    EXPECT_EQ(controller->graphicText->text, c.label);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level == -1 ? 1 : c.level);
    EXPECT_FALSE(PlayerPrefs::HasKey("GraphicQuality")) << "a suggestion is never stored";
    EXPECT_EQ(controller->previousQualitySettingsIndex, 0) << "nor does it move the highlight";
  }
}

TEST_F(Settings, FirstStartRunsAtSixtyWithTheSuggestionAndDefaultVolumes) {
  std::vector<float> music;
  // Subscribed before Load because the starting volume is raised during startup.
  auto sub = SettingsController::OnBackgroundSfxChange.Subscribe([&](float v) { music.push_back(v); });
  // Starting from 30 shows that the 60 checked below was set by the controller and was not simply
  // left over.
  Application::SetTargetFrameRate(30);
  Load(6 * 1024);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(controller->savedFrameRate, -1);
  EXPECT_EQ(controller->previousFpsIndex, 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(controller->graphicText->text, "ULTRA");
  EXPECT_FLOAT_EQ(controller->backgroundSfx->value(), 0.3f);
  EXPECT_FLOAT_EQ(controller->sfxSlider->value(), 1.0f);
  // The whole list is compared, so a second event during startup would fail the test as well as a
  // wrong volume.
  EXPECT_EQ(music, std::vector<float>{0.3f});
}

// Memory and stored level disagree on purpose: 1 GB suggests LOW, which is level 0, while level 2
// is stored. The label follows the memory; the engine and the highlight follow the stored value.
TEST_F(Settings, StoredQualityOnlyChangesTheSuggestionLabel) {
  PlayerPrefs::SetInt("GraphicQuality", 2);
  Load(1024);
  RunFor(1.0);
  EXPECT_EQ(controller->graphicText->text, "LOW");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(controller->previousQualitySettingsIndex, 1);
  EXPECT_TRUE(SameColor(ColorOf(controller->settingsButtons[1]), kOn));
  EXPECT_TRUE(SameColor(ColorOf(controller->settingsButtons[0]), kOff));
}

// Level 1 belongs to button 0, which is highlighted from the start. A highlight change to the same
// button does nothing and never calls its completion, so the stored level has to reach the engine
// without relying on that.
TEST_F(Settings, StoredLowestButtonLevelIsAppliedThoughItsButtonIsAlreadyHighlighted) {
  PlayerPrefs::SetInt("GraphicQuality", 1);
  // 3600 MB falls in the gap between the MEDIUM and HIGH bands.
  Load(3600);  // no suggestion to apply either
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

// The old button fades out before the new one fades in. That is why both are off at 0.34 s, and
// the completion is only expected once the second fade is done, by 0.68 s.
TEST_F(Settings, RowHighlightMovesInTwoTweensThenCompletes) {
  Load();
  int completions = 0;
  // The index field is passed by reference and updated inside the call, so a repeated press is
  // already compared with the new button.
  controller->ChangeButtonColor(controller->shadowButtons, 1, controller->previousShadowIndex, [&] { ++completions; });
  EXPECT_EQ(controller->previousShadowIndex, 1) << "the highlight field moves at once";
  RunFor(0.34);
  EXPECT_TRUE(SameColor(ColorOf(controller->shadowButtons[0]), kOff));
  EXPECT_TRUE(SameColor(ColorOf(controller->shadowButtons[1]), kOff));
  EXPECT_EQ(completions, 0);
  RunFor(0.34);
  EXPECT_TRUE(SameColor(ColorOf(controller->shadowButtons[1]), kOn));
  EXPECT_EQ(completions, 1);

  // Already highlighted, or no such button: nothing, and no completion.
  controller->ChangeButtonColor(controller->shadowButtons, 1, controller->previousShadowIndex, [&] { ++completions; });
  // The row holds two buttons, so 2 is the first index past its end.
  controller->ChangeButtonColor(controller->shadowButtons, 2, controller->previousShadowIndex, [&] { ++completions; });
  controller->ChangeButtonColor(controller->shadowButtons, -1, controller->previousShadowIndex, [&] { ++completions; });
  RunFor(1.0);
  EXPECT_EQ(completions, 0 + 1);
  EXPECT_EQ(controller->previousShadowIndex, 1);
}

TEST_F(Settings, QualityAndShadowAreStoredAfterTheTweensFrameRateAtOnce) {
  Load();
  controller->ChangeQualitySettings(4);
  controller->ToggleShadow(1);
  // The two fades are still running at 0.5 s and are over by 0.8 s; the values are stored only
  // when they complete.
  RunFor(0.5);
  EXPECT_FALSE(PlayerPrefs::HasKey("GraphicQuality"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Shadow"));
  RunFor(0.3);
  EXPECT_EQ(PlayerPrefs::GetInt("GraphicQuality"), 4);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("Shadow"), 1);

  controller->On30FpsButtonClick();
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(controller->previousFpsIndex, 0);
  // The file itself is read, because a value returned by PlayerPrefs would not show that it had
  // reached the disk.
  std::ifstream file(dataDir() / "prefs.json");
  std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\"SelectedFrameRate\""), std::string::npos) << "the frame rate is saved at once: " << saved;
  controller->On60FpsButtonClick();
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedFrameRate"), 60);
}

TEST_F(Settings, PressingTheHighlightedButtonStoresNothingUnlessTheEngineRunsAnotherLevel) {
  PlayerPrefs::SetInt("GraphicQuality", 3);
  Load();
  RunFor(1.0);
  // Shadow 0 is the highlighted default, so the press is dropped and the key stays absent.
  controller->ToggleShadow(0);
  controller->ChangeQualitySettings(3);
  RunFor(1.0);
  EXPECT_FALSE(PlayerPrefs::HasKey("Shadow"));
  EXPECT_EQ(PlayerPrefs::GetInt("GraphicQuality"), 3);

  // A first run: the Low button is drawn highlighted while the suggestion runs Ultra.
  PlayerPrefs::DeleteKey("GraphicQuality");
  RestartEngine();
  Load(8192);
  ASSERT_EQ(QualitySettings::GetQualityLevel(), 5);
  // Button 0 is already highlighted but the engine runs level 5, so the press still counts. There
  // is no fade to wait for, and the level is applied and stored before the call returns.
  controller->ChangeQualitySettings(1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("GraphicQuality"), 1);
}

TEST_F(Settings, OutOfRangeStoredValuesAreIgnoredOrClamped) {
  // Whole-number settings outside their range are ignored, while volumes are clamped to 0 to 1 and
  // written back: 7.5 becomes 1 and -3 becomes 0.
  RestartWithPrefs(R"({"GraphicQuality": 42, "Shadow": 7, "SelectedFrameRate": 100000,
                       "BackgroundSfx": 7.5, "SFX": -3.0})");
  std::vector<float> music, sfx;
  auto a = SettingsController::OnBackgroundSfxChange.Subscribe([&](float v) { music.push_back(v); });
  auto b = SettingsController::OnSFXChange.Subscribe([&](float v) { sfx.push_back(v); });
  Load(4096);
  RunFor(1.0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "the suggestion applies as if nothing were stored";
  EXPECT_EQ(controller->previousQualitySettingsIndex, 0);
  EXPECT_EQ(controller->previousShadowIndex, 0);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(controller->previousFpsIndex, 1);
  EXPECT_FLOAT_EQ(controller->backgroundSfx->value(), 1.0f);
  EXPECT_FLOAT_EQ(controller->sfxSlider->value(), 0.0f);
  EXPECT_EQ(music, std::vector<float>{1.0f}) << "the repaired volume reaches the menu audio";
  EXPECT_EQ(sfx, std::vector<float>{0.0f});
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("BackgroundSfx"), 1.0f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SFX"), 0.0f);
  // Every rejected or clamped value must leave a warning that names its key.
  for (const char* key :
       {"\"GraphicQuality\" 42", "\"Shadow\" 7", "\"SelectedFrameRate\" 100000", "\"BackgroundSfx\"", "\"SFX\""})
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, key)) << key << "\n" << log_->Dump();
}

TEST_F(Settings, StoredValuesOfTheWrongTypeAreIgnored) {
  // A fraction is not cut down to a whole number: 30.5 must not turn into 30 fps, so the rate
  // stays at 60.
  RestartWithPrefs(R"({"GraphicQuality": "high", "SelectedFrameRate": 30.5, "BackgroundSfx": "loud"})");
  Load(1024);
  RunFor(1.0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_FLOAT_EQ(controller->backgroundSfx->value(), 0.3f);
}

TEST_F(Settings, TabSwitchSlidesOnePanelInAndLeavesOnlyItShowing) {
  Load();
  RectTransform* first = controller->content[0].get();
  RectTransform* second = controller->content[1].get();
  // The heading colours and previousIndex change within the call; the panels and the focus marker
  // take time to follow.
  controller->ChangeTab(1);
  EXPECT_TRUE(SameColor(controller->tabHeadingsText[0]->color, kOff));
  EXPECT_TRUE(SameColor(controller->tabHeadingsText[1]->color, kOn));
  EXPECT_EQ(controller->previousIndex, 1);
  // By now the old panel has slid out and been hidden, and the new one is active but still on its
  // way to x = 0.
  RunFor(0.21);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_GT(second->localPosition().x, 0) << "the new panel comes in from the right";
  EXPECT_FLOAT_EQ(second->localPosition().y, SettingsController::kPanelY);
  RunFor(0.31);
  EXPECT_FLOAT_EQ(second->localPosition().x, 0);
  EXPECT_FLOAT_EQ(controller->focus->localPosition().x, 100);
  EXPECT_EQ(controller->previousContent, 1);

  // A second tab pressed while the panel is still leaving: only the last tab's panel shows.
  controller->ChangeTab(0);
  // No time passes between the two presses, so the slide begun for tab 0 is overtaken before it
  // moves and must not leave its panel showing.
  controller->ChangeTab(1);
  RunFor(1.0);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_EQ(controller->previousContent, 1);

  controller->ChangeTab(5);  // no such tab
  EXPECT_EQ(controller->previousIndex, 1);
}

TEST_F(Settings, MissingSlidersMakeTheirHandlersDoNothing) {
  Load(8192, [](SettingsController* c) {
    c->backgroundSfx = {};
    c->sfxSlider = {};
  });
  // Counted from after startup, so only the two direct handler calls below could raise it.
  int raised = 0;
  auto a = SettingsController::OnBackgroundSfxChange.Subscribe([&](float) { ++raised; });
  auto b = SettingsController::OnSFXChange.Subscribe([&](float) { ++raised; });
  controller->AdjustBackgroundMusic();
  controller->AdjustSFX();
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("BackgroundSfx"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SFX"));
}

TEST(DeviceMemory, ReportsThisMachinesMemory) { EXPECT_GT(settings::SystemMemorySizeMb(), 0); }

TEST_F(Settings, ANewEngineStartsWithoutTheVolumeListenersOfTheLastOne) {
  // Kept past the engine, as a listener that forgot to let go would be.
  auto music = SettingsController::OnBackgroundSfxChange.Subscribe([](float) {});
  auto sfx = SettingsController::OnSFXChange.Subscribe([](float) {});
  // The events are static and both subscriptions are still held here, so it is the restart that
  // must empty them.
  RestartEngine();
  EXPECT_FALSE(SettingsController::OnBackgroundSfxChange.HasSubscribers());
  EXPECT_FALSE(SettingsController::OnSFXChange.HasSubscribers());
}
