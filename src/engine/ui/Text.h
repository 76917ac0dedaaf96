// Text: a rich-text label. `text` may hold tags such as <b>, <i>, <color=#ff0000> and
// <size=40>; front ends draw them (Debug::StripRichText gives the plain characters).
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 36.0f;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  // Resizes the font to fit the rectangle between these sizes (front ends honour it).
  bool enableAutoSizing = false;
  float fontSizeMin = 18.0f;
  float fontSizeMax = 72.0f;
};

}  // namespace engine
