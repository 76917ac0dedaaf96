// The weather picker of the custom-mode selection screen: a panel of weather labels, one per
// preset; the chosen preset becomes UsefulApi::WeatherPreset, which the next drive's route
// scene applies. The choice is static state, so it survives the menu scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class WeatherPreset;

class WeatherUi : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  std::vector<engine::Ref<engine::Text>> weathers;         // one label per preset, in preset order
  engine::Ref<engine::Text> selectedWeatherTxt;            // shows the chosen weather
  std::vector<std::shared_ptr<WeatherPreset>> weatherPresets;
  engine::Ref<engine::CanvasGroup> weatherSelection;       // the picker panel
  engine::Color enableColor = engine::Color::white();      // the chosen label
  engine::Color disableColor{0.6f, 0.6f, 0.6f, 1};         // the other labels
  int previousIndex = 0;                                   // the label highlighted last

  // The first preset becomes the chosen weather.
  void Start() override;

  // Opens the panel whatever `state` says: activates it, plays the click sound and fades it
  // in (0.2 s, in-out sine).
  void ToggleWeatherSelectionPannel(bool state);
  // Chooses preset `index`: the label text shows it, the analytics event "selected_Weather"
  // records it, the labels are recoloured, then the click sound plays and the panel fades out
  // (0.2 s) and closes. An index with no preset (a promotion's weather from a server) is
  // refused with a warning and changes nothing.
  void SelectWeather(int index);
  // Turns the night lamps on for the coming drives (the stored "night" choice).
  void EnableLight();

 private:
  void PlayClick();
  void FadePanel(float alpha, bool deactivateAtEnd);
};
