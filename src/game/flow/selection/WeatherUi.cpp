/*
 * Opens and closes the panel of weather labels and puts the picked preset into static state that
 * outlives this component. Opening and picking both go through FadePanel, so a later fade replaces
 * one still running. A pick stores its preset first; closing waits for the callback that follows
 * the label recolouring.
 */
#include "game/flow/selection/WeatherUi.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "kits/tween/Shortcuts.h"
#include "sdk/analytics/Analytics.h"

using engine::Debug;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

void WeatherUi::Start() {
  // With no presets, the static choice stays as it was.
  if (!weatherPresets.empty()) UsefulApi::WeatherPreset = weatherPresets.front();
}

void WeatherUi::ToggleWeatherSelectionPannel(bool /*state*/) {
  if (!weatherSelection) return;
  // The closing fade leaves the panel's object inactive, so it has to be activated again before
  // fading in.
  weatherSelection->gameObject()->SetActive(true);
  PlayClick();
  FadePanel(1, false);
}

void WeatherUi::SelectWeather(int index) {
  if (index < 0 || index >= static_cast<int>(weatherPresets.size())) {
    Debug::LogWarning("[WeatherUi] SelectWeather: no weather preset at index " + std::to_string(index) + " (" +
                      std::to_string(weatherPresets.size()) + " presets); the choice stays as it was");
    return;
  }
  UsefulApi::WeatherPreset = weatherPresets[index];
  std::string text;
  // The label list may be shorter than the preset list or have an empty slot; the pick still
  // counts, with an empty text.
  if (index < static_cast<int>(weathers.size()) && weathers[index]) text = weathers[index]->text;
  if (selectedWeatherTxt) selectedWeatherTxt->text = text;
  analytics::FirebaseAnalytics::LogEvent("selected_Weather", "weather", text);
  engine::Ref<WeatherUi> self(this);
  UsefulApi::ChangeButtonTextColor(weathers, index, previousIndex, disableColor, enableColor, [self] {
    if (!self) return;
    self->PlayClick();
    self->FadePanel(0, true);
  });
}

void WeatherUi::EnableLight() { kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi::IsLightEnable(true); }

void WeatherUi::PlayClick() {
  if (AudioManager::instance) AudioManager::instance->PlaySfx(AudioManager::instance->primaryButtonClickSfx);
}

void WeatherUi::FadePanel(float alpha, bool deactivateAtEnd) {
  engine::CanvasGroup* group = weatherSelection.get();
  if (!group) return;
  // A fade still running the other way (a quick pick right after opening) must not finish
  // over this one.
  tween::Kill(group);
  // The callback holds a Ref, not the raw pointer, because the panel may be destroyed before the
  // fade ends.
  engine::Ref<engine::CanvasGroup> ref(group);
  tween::Fade(group, alpha, 0.2f).SetEase(tween::Ease::InOutSine).OnComplete([ref, deactivateAtEnd] {
    if (deactivateAtEnd && ref) ref->gameObject()->SetActive(false);
  });
}
