// The settings screen of the menu scene: tabs that slide in and out, the graphics-quality row,
// the shadow off/on pair, the 30/60 frames-per-second pair and the music and effects sliders.
// Choices go to the prefs; quality and frame rate are applied at once, "Shadow" is read by the
// driving scenes when they start, and the volumes are announced through the two static events
// the menu audio follows. The stored entries and what the screen accepts from them are in the
// folder README.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticReset.h"

namespace engine {
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class SettingsController : public engine::Component {
 public:
  // --- Scene data ---
  std::vector<engine::Ref<engine::Text>> tabHeadingsText;  // one heading per tab
  std::vector<float> tabHeadingFocusLocalPos;              // local X of the focus marker per tab
  engine::Color focusColor = engine::Color::white();
  engine::Color defaultColor = engine::Color::white();
  std::vector<engine::Ref<engine::RectTransform>> content;  // one panel per tab
  engine::Ref<engine::RectTransform> focus;                 // the marker under the selected heading
  int previousContent = 0;                                  // the panel shown
  int previousIndex = 0;                                    // the selected tab
  std::vector<engine::Ref<engine::Image>> settingsButtons;  // quality buttons; button i offers level i + 1
  std::vector<engine::Ref<engine::Image>> shadowButtons;    // 0 off, 1 on
  std::vector<engine::Ref<engine::Image>> fpsButton;        // 0 is 30, 1 is 60
  std::vector<engine::Ref<engine::Text>> settingsButtonTxt;
  std::vector<engine::Ref<engine::Text>> shadowButtonTxt;
  engine::Color enableButtonColor = engine::Color::white();
  engine::Color disableButtonColor = engine::Color::white();
  engine::Ref<engine::Text> graphicText;      // the recommendation
  engine::Ref<engine::Slider> backgroundSfx;  // music volume 0..1
  engine::Ref<engine::Slider> sfxSlider;      // effects volume 0..1

  // Raised with the new music volume (0..1) when the player moves the music slider.
  static engine::Event<float> OnBackgroundSfxChange;
  // Raised with the new effects volume (0..1) when the player moves the effects slider.
  static engine::Event<float> OnSFXChange;

  int previousQualitySettingsIndex = 0;  // the highlighted quality button
  int previousShadowIndex = 0;           // the highlighted shadow button
  int previousFpsIndex = 1;              // the highlighted frame-rate button
  int savedFrameRate = -1;               // the stored frame rate read at start; -1 none (60)

  // --- Button and slider handlers ---
  void ChangeTab(int index);
  // qualityIndex is the engine quality level the button offers (1 to 5); its button is
  // qualityIndex - 1.
  void ChangeQualitySettings(int qualityIndex);
  void ToggleShadow(int index);
  void On30FpsButtonClick();
  void On60FpsButtonClick();
  void AdjustBackgroundMusic();
  void AdjustSFX();

  // --- Other operations ---
  void SwitchTab(int index);
  // Moves a row's highlight: the image at `previousIndex` fades to disableButtonColor, then the
  // one at `index` to enableButtonColor (0.33 s each), then OnComplete. `previousIndex` (one of
  // the three highlight fields) takes `index` at once. Already highlighted: nothing, no
  // OnComplete.
  void ChangeButtonColor(const std::vector<engine::Ref<engine::Image>>& buttonImage, int index, int& previousIndex,
                         std::function<void()> OnComplete);
  // Shows the quality suited to `ramSize` GB in graphicText and applies it while no quality
  // is stored; it is never stored.
  void RecommendGraphicSettings(float ramSize);
  // The device's memory in GB (MB / 1024).
  float getSystemRam() const;
  void saveGraphicSettings(int qualityLevel);
  void saveShadowSettings(int value);
  // Applies and shows the stored choices; runs at Start.
  void Init();

  // The stored quality level when it is one a button offers, else none (a bad value is logged
  // and treated as never chosen).
  static std::optional<int> StoredQuality();

  // The recommendation for `ramSize` GB: the label and the engine level (none for the label
  // that suggests nothing).
  struct Recommendation {
    std::string label;
    std::optional<int> level;
  };
  static Recommendation RecommendationFor(float ramSize);

  static constexpr int kLowestButtonLevel = 1;
  static constexpr int kHighestButtonLevel = 5;
  static constexpr float kButtonColorSeconds = 0.33f;
  static constexpr float kPanelOutSeconds = 0.2f;
  static constexpr float kPanelInSeconds = 0.3f;
  static constexpr float kFocusSeconds = 0.2f;
  static constexpr float kPanelY = -136.51f;  // where a panel sliding in is placed

  void Start() override;

 private:
  void PlayClick();
  float ScreenWidthInLocalUnits(const engine::RectTransform* panel) const;
  void ApplyFrameRate(int fps);
};

// Every program that uses the volume events registers their reset, as some only include this
// header (the menu audio): a new engine starts with no listener an earlier one left behind.
inline engine::StaticReset settingsControllerStaticReset("SettingsController", [] {
  SettingsController::OnBackgroundSfxChange.Clear();
  SettingsController::OnSFXChange.Clear();
});
