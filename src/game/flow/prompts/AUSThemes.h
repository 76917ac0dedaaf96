// AUSThemes: the colour set of the update prompt.
#pragma once

#include "engine/core/Math.h"

struct AUSThemes {
  engine::Color AUS_Background = engine::Color::white();
  engine::Color AUS_DownloadSize = engine::Color::white();
  engine::Color AUS_Description = engine::Color::white();
  engine::Color AUS_AppName = engine::Color::white();
  engine::Color AUS_UpdateButtonColor = engine::Color::white();
  engine::Color AUS_UpdateTextColor = engine::Color::white();
  engine::Color AUS_CancleText = engine::Color::white();
};

namespace engine {
class Button;
}

// The image a button draws itself with (on its own object); nothing when it has none.
void TintButtonImage(engine::Button* button, engine::Color color);
// The button's label (the first Text below it); nothing when it has none.
void TintButtonLabel(engine::Button* button, engine::Color color);
