// Turns a label's rich text into runs of one style for drawing. The tags and what an unknown or
// stray tag does are the engine's one tokenizer's (engine/core/RichText.h); this only maps its
// tokens onto the label's own style.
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

// Largest <size> honoured, in canvas units: a bigger one (a server text with <size=100000>)
// draws at this size rather than asking the font library for a glyph the size of a house.
inline constexpr float kMaxTagSize = 512.0f;

// Runs in order; "\n" stays inside the run text. With `rich` false the whole text is one run.
std::vector<RichRun> ParseRichText(const std::string& text, const RichStyle& base, bool rich = true);

}  // namespace desktop
