/*
 * Restores the stored settings when the screen starts, then applies and stores what the player
 * changes. Init runs in a fixed order: quality, shadow, frame rate, suggestion, volumes. The three
 * button rows share ChangeButtonColor, which moves a highlight through two chained fades and runs
 * its callback last, so quality and shadow presses take effect only after the fades. The volume
 * handlers read the sliders themselves, which lets Init call them too. Tabs work in two stages:
 * the old panel slides out, and its completion brings in the new one.
 */
#include "game/flow/settings/SettingsController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/flow/settings/DeviceMemory.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;
using kestovarstudio::Utils::Animation::AnimationUtils;

// Reset for each new engine by the registrar in the header.
Event<float> SettingsController::OnBackgroundSfxChange;
Event<float> SettingsController::OnSFXChange;

namespace {

constexpr const char* kQualityKey = "GraphicQuality";
constexpr const char* kShadowKey = "Shadow";
constexpr const char* kFrameRateKey = "SelectedFrameRate";
constexpr const char* kMusicKey = "BackgroundSfx";
constexpr const char* kSfxKey = "SFX";
constexpr float kDefaultMusic = 0.3f;
constexpr float kDefaultSfx = 1.0f;

template <class T>
bool InRange(const std::vector<T>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size());
}

// A stored volume the sliders can show: a value that is not a number falls back to the
// default, one outside 0..1 is clamped. `repaired` tells the caller to store and announce it.
float ReadVolume(const char* key, float fallback, bool& repaired) {
  repaired = false;
  // A missing key is not a repair: the fallback is returned and `repaired` stays false.
  if (!PlayerPrefs::HasKey(key)) return fallback;
  float v = PlayerPrefs::GetFloat(key, fallback);
  // This test must come before the range test: NaN compares false with both bounds and would pass
  // as a valid volume. Infinity also takes the fallback instead of being clamped.
  if (!std::isfinite(v)) {
    Debug::LogWarning(std::string("SettingsController: stored \"") + key + "\" is not a number; using " +
                      std::to_string(fallback));
    repaired = true;
    return fallback;
  }
  if (v < 0.0f || v > 1.0f) {
    float c = std::clamp(v, 0.0f, 1.0f);
    Debug::LogWarning(std::string("SettingsController: stored \"") + key + "\" " + std::to_string(v) +
                      " is outside 0 to 1; using " + std::to_string(c));
    repaired = true;
    return c;
  }
  return v;
}

// Sets the slider; true when its value changed (and so its handler ran).
bool SetSlider(Slider& slider, float value) {
  // Compares the slider's own value before and after, so the result tells what the slider took,
  // not what was asked for.
  float before = slider.value();
  slider.SetValue(value);
  return slider.value() != before;
}

}  // namespace

void SettingsController::Start() { Init(); }

std::optional<int> SettingsController::StoredQuality() {
  if (!PlayerPrefs::HasKey(kQualityKey)) return std::nullopt;
  // The default of -1 lies outside 1 to 5, so it can never pass for a level.
  int q = PlayerPrefs::GetInt(kQualityKey, -1);
  if (q < kLowestButtonLevel || q > kHighestButtonLevel) return std::nullopt;
  return q;
}

void SettingsController::Init() {
  // 1. The stored quality.
  if (auto q = StoredQuality()) {
    int level = *q;
    int button = level - 1;
    if (button == previousQualitySettingsIndex || !InRange(settingsButtons, button)) {
      // The highlight already stands there (or the row has no such button): apply the level
      // now rather than leaving the engine on its start-up level.
      QualitySettings::SetQualityLevel(level);
    } else {
      // The level is set only when the highlight has arrived. Stored level 4 means button 3:
      // button 0 fades out for 0.33 s, button 3 fades in for 0.33 s, then level 4 is applied.
      ChangeButtonColor(settingsButtons, button, previousQualitySettingsIndex,
                        [level] { QualitySettings::SetQualityLevel(level); });
    }
  } else if (PlayerPrefs::HasKey(kQualityKey)) {
    Debug::LogWarning("SettingsController: stored \"GraphicQuality\" " +
                      std::to_string(PlayerPrefs::GetInt(kQualityKey, -1)) + " is not a level 1 to 5; ignored");
  }

  // 2. The stored shadow choice.
  if (PlayerPrefs::HasKey(kShadowKey)) {
    int shadow = PlayerPrefs::GetInt(kShadowKey, -1);
    if (shadow == 0 || shadow == 1) {
      // No callback is needed, as the value is already stored. A stored 0 matches the starting
      // highlight and changes nothing.
      ChangeButtonColor(shadowButtons, shadow, previousShadowIndex, nullptr);
    } else {
      Debug::LogWarning("SettingsController: stored \"Shadow\" " + std::to_string(shadow) + " is not 0 or 1; ignored");
    }
  }

  // 3. The frame rate: only the two the buttons offer.
  int fps = PlayerPrefs::GetInt(kFrameRateKey, -1);
  // -1 stands for nothing stored, so it passes without a warning. A refused value is replaced in
  // savedFrameRate but left as it is in the prefs.
  if (fps != -1 && fps != 30 && fps != 60) {
    Debug::LogWarning("SettingsController: stored \"SelectedFrameRate\" " + std::to_string(fps) +
                      " is not 30 or 60; running at 60");
    fps = -1;
  }
  savedFrameRate = fps;
  ApplyFrameRate(fps == -1 ? 60 : fps);

  // 4. The suggestion.
  RecommendGraphicSettings(getSystemRam());

  // 5. The volumes. Setting a slider announces a changed value through its handler; a
  // repaired stored value is written back and announced even when the slider already showed it.
  bool repaired = false;
  float music = ReadVolume(kMusicKey, kDefaultMusic, repaired);
  // The handler is called by hand only if SetSlider did not already cause it to run, so a repair
  // is announced once. A stored 1.7 becomes 1; with the slider already at 1, this call writes the
  // 1 back.
  if (backgroundSfx && !SetSlider(*backgroundSfx, music) && repaired) AdjustBackgroundMusic();
  float sfx = ReadVolume(kSfxKey, kDefaultSfx, repaired);
  if (sfxSlider && !SetSlider(*sfxSlider, sfx) && repaired) AdjustSFX();
}

void SettingsController::ApplyFrameRate(int fps) {
  // Set outside the highlight's callback, because ChangeButtonColor skips that callback when the
  // highlight does not move.
  Application::SetTargetFrameRate(fps);
  ChangeButtonColor(fpsButton, fps == 30 ? 0 : 1, previousFpsIndex, nullptr);
}

void SettingsController::ChangeButtonColor(const std::vector<Ref<Image>>& buttonImage, int index, int& previousIndex,
                                           std::function<void()> OnComplete) {
  if (previousIndex == index) return;
  // Checked before `previousIndex` is touched, so a refused index leaves the highlight and its
  // field in step.
  if (!InRange(buttonImage, index)) {
    Debug::LogWarning("SettingsController: no button " + std::to_string(index) + " in a row of " +
                      std::to_string(buttonImage.size()));
    return;
  }
  Image* old = InRange(buttonImage, previousIndex) ? buttonImage[previousIndex].get() : nullptr;
  // Updated before the fades run, so a press during them is compared with the newest choice.
  previousIndex = index;
  // The lambda copies the image reference and the colour and does not capture `this`, so the
  // second fade needs neither the controller nor the row's vector. If the image is gone by then,
  // OnComplete does not run.
  auto highlight = [next = buttonImage[index], color = enableButtonColor, done = std::move(OnComplete)]() mutable {
    if (Image* image = next.get())
      AnimationUtils::ChangeButtonColor(image, color, kButtonColorSeconds, std::move(done));
  };
  if (old) {
    AnimationUtils::ChangeButtonColor(old, disableButtonColor, kButtonColorSeconds, std::move(highlight));
  } else {
    highlight();
  }
}

void SettingsController::ChangeQualitySettings(int qualityIndex) {
  PlayClick();
  if (qualityIndex < kLowestButtonLevel || qualityIndex > kHighestButtonLevel) {
    Debug::LogWarning("SettingsController: quality " + std::to_string(qualityIndex) + " is not a level 1 to 5");
    return;
  }
  int button = qualityIndex - 1;
  // The fades can outlast this screen, so the controller is held by Ref: the engine level is set
  // either way, but storing it needs the controller alive.
  auto apply = [self = Ref<SettingsController>(this), qualityIndex] {
    QualitySettings::SetQualityLevel(qualityIndex);
    if (SettingsController* s = self.get()) s->saveGraphicSettings(qualityIndex);
  };
  if (button == previousQualitySettingsIndex) {
    // The highlight stands on this button while the engine runs another level (the suggestion
    // of a first run): the press is still the player's choice.
    if (QualitySettings::GetQualityLevel() != qualityIndex || !StoredQuality()) apply();
    return;
  }
  ChangeButtonColor(settingsButtons, button, previousQualitySettingsIndex, std::move(apply));
}

void SettingsController::ToggleShadow(int index) {
  PlayClick();
  // Storing waits for the callback, so an index with no button is never written.
  ChangeButtonColor(shadowButtons, index, previousShadowIndex, [self = Ref<SettingsController>(this), index] {
    if (SettingsController* s = self.get()) s->saveShadowSettings(index);
  });
}

void SettingsController::On30FpsButtonClick() {
  PlayerPrefs::SetInt(kFrameRateKey, 30);
  PlayerPrefs::Save();
  ApplyFrameRate(30);
}

void SettingsController::On60FpsButtonClick() {
  // On a first run the game is already at 60 and its button highlighted, so no highlight moves;
  // this write is what turns the default into a stored choice.
  PlayerPrefs::SetInt(kFrameRateKey, 60);
  PlayerPrefs::Save();
  ApplyFrameRate(60);
}

void SettingsController::AdjustBackgroundMusic() {
  if (!backgroundSfx) return;
  // Reads the slider instead of taking a parameter, so the stored and the announced value are both
  // what the slider shows.
  float v = backgroundSfx->value();
  PlayerPrefs::SetFloat(kMusicKey, v);
  OnBackgroundSfxChange.Invoke(v);
}

void SettingsController::AdjustSFX() {
  if (!sfxSlider) return;
  float v = sfxSlider->value();
  PlayerPrefs::SetFloat(kSfxKey, v);
  OnSFXChange.Invoke(v);
}

SettingsController::Recommendation SettingsController::RecommendationFor(float ramSize) {
  // The bands do not touch: 2.5 GB, or the 0 of an unreadable size, matches none of them and
  // reaches the last return, which carries no level.
  if (ramSize >= 1.0f && ramSize <= 2.0f) return {"LOW", 0};
  if (ramSize >= 3.0f && ramSize <= 3.5f) return {"MEDIUM", 2};
  if (ramSize >= 4.0f && ramSize <= 4.5f) return {"HIGH", 3};
  if (ramSize >= 5.0f) return {"ULTRA", 5};
  return {"Cant able to suggest quality settings.", std::nullopt};
}

void SettingsController::RecommendGraphicSettings(float ramSize) {
  Recommendation r = RecommendationFor(ramSize);
  if (graphicText) graphicText->text = r.label;
  // StoredQuality also returns none for a stored value outside 1 to 5, so the suggestion applies
  // then too.
  if (r.level && !StoredQuality()) QualitySettings::SetQualityLevel(*r.level);
}

// Dividing as float keeps the fraction the bands depend on: 3584 MB gives 3.5.
float SettingsController::getSystemRam() const { return static_cast<float>(settings::SystemMemorySizeMb()) / 1024.0f; }

void SettingsController::saveGraphicSettings(int qualityLevel) { PlayerPrefs::SetInt(kQualityKey, qualityLevel); }

void SettingsController::saveShadowSettings(int value) { PlayerPrefs::SetInt(kShadowKey, value); }

void SettingsController::ChangeTab(int index) {
  if (!InRange(content, index)) {
    Debug::LogWarning("SettingsController: no tab " + std::to_string(index));
    return;
  }
  // The old heading is reset before the new one is coloured, so pressing the selected tab again
  // still ends in focusColor.
  if (InRange(tabHeadingsText, previousIndex) && tabHeadingsText[previousIndex])
    tabHeadingsText[previousIndex]->color = defaultColor;
  // Must run before previousIndex is updated below: SwitchTab compares against it and would return
  // at once, leaving the old panel showing.
  SwitchTab(index);
  PlayClick();
  if (InRange(tabHeadingsText, index) && tabHeadingsText[index]) tabHeadingsText[index]->color = focusColor;
  if (focus && InRange(tabHeadingFocusLocalPos, index))
    tween::LocalMoveX(focus.get(), tabHeadingFocusLocalPos[index], kFocusSeconds).SetEase(tween::Ease::OutExpo);
  previousIndex = index;
}

void SettingsController::SwitchTab(int index) {
  if (index == previousIndex || !InRange(content, index)) return;
  auto arrive = [self = Ref<SettingsController>(this), index] {
    SettingsController* s = self.get();
    if (!s) return;
    // Hide every other panel, not only the one that left: a second tab pressed while a panel
    // was still leaving would otherwise leave two panels showing.
    for (int i = 0; i < static_cast<int>(s->content.size()); ++i)
      if (i != index && s->content[i]) s->content[i]->gameObject()->SetActive(false);
    // Set on arrival, not on the press, so until then previousContent still names the panel that
    // is leaving.
    s->previousContent = index;
    RectTransform* next = s->content[index].get();
    if (!next) return;
    // Placed one screen width to the right before being activated, so it does not appear at its
    // old position first.
    next->SetLocalPosition({s->ScreenWidthInLocalUnits(next), kPanelY, 0});
    next->gameObject()->SetActive(true);
    tween::LocalMoveX(next, 0.0f, kPanelInSeconds).SetEase(tween::Ease::OutExpo);
  };
  // With no panel to slide out, the new one comes in at once.
  RectTransform* shown = InRange(content, previousContent) ? content[previousContent].get() : nullptr;
  if (!shown) {
    arrive();
    return;
  }
  tween::LocalMoveX(shown, -ScreenWidthInLocalUnits(shown), kPanelOutSeconds)
      .SetEase(tween::Ease::OutExpo)
      .OnComplete(std::move(arrive));
}

float SettingsController::ScreenWidthInLocalUnits(const RectTransform* panel) const {
  float pixels = static_cast<float>(Screen::width());
  if (!panel) return pixels;
  // Canvas units are not pixels once the canvas is scaled to another screen size.
  float pixelsPerUnit = 0;
  if (auto* parent = dynamic_cast<const RectTransform*>(panel->parent())) {
    // Subtracting the two mapped points cancels the parent's position and leaves the pixels per
    // local unit. A 1920 pixel screen at 1.5 pixels per unit is 1280 units wide.
    pixelsPerUnit = (parent->LocalToScreen({1, 0}) - parent->LocalToScreen({0, 0})).magnitude();
  } else if (Canvas* c = panel->canvas()) {
    pixelsPerUnit = c->scaleFactor();
  }
  // A scale of zero, or none found, falls back to pixels and avoids dividing by zero.
  return pixelsPerUnit > 0 ? pixels / pixelsPerUnit : pixels;
}

void SettingsController::PlayClick() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySfx(audio->primaryButtonClickSfx);
}
