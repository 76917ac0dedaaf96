// The settings screen of the menu scene. For now it carries only the two volume events that
// the menu audio follows; the screen itself (tabs, quality, shadows, frame rate, sliders) is
// filled in with the settings screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class SettingsController : public engine::Component {
 public:
  // Raised with the new music volume (0..1) when the player moves the music slider.
  static inline engine::Event<float> OnBackgroundSfxChange;
  // Raised with the new effects volume (0..1) when the player moves the effects slider.
  static inline engine::Event<float> OnSFXChange;
};
