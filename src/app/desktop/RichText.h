// Splits a label's rich text into runs of one style. Tags understood: <b>, <i>, <color=...>
// (#rgb, #rrggbb, #rrggbbaa or a colour name) and <size=N>, each closed by its end tag. A tag
// that is not one of these, or is not well formed, is shown as text, as is a lone "<".
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace desktop {

struct RichStyle {
  bool bold = false;
  bool italic = false;
  engine::Color color = engine::Color::white();
  float size = 36.0f;  // canvas units
};

struct RichRun {
  std::string text;
  RichStyle style;
};

// Runs in order; "\n" stays inside the run text. With `rich` false the whole text is one run.
std::vector<RichRun> ParseRichText(const std::string& text, const RichStyle& base, bool rich = true);

// "#ff8000", "#f80", "#ff800080", "red", "white", ...; false when not a colour.
bool ParseTagColor(const std::string& value, engine::Color* out);

}  // namespace desktop
