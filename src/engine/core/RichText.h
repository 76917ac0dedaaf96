// The one reader of rich text. The log (terminal colour, stripped lines), the driving report's
// plain text and the window's styled runs all read labels and log lines through it, so a tag
// means the same thing everywhere.
//
// The rules:
// - Tags: <b>, <i>, <color=VALUE>, <size=N>, closed by </b>, </i>, </color>, </size>. Tag names
//   are read in any letter case (<B> is <b>); nothing else is allowed inside the brackets (no
//   spaces, no value on a closing tag, none on <b> or <i>). A value may be wrapped in matching
//   quotes: <color="red">.
// - VALUE is #rgb, #rgba, #rrggbb or #rrggbbaa (hex digits in either case) or a colour name
//   (black, white, red, green, lime, blue, yellow, cyan, aqua, magenta, fuchsia, grey, gray,
//   orange, purple, brown, navy, maroon, olive, teal, silver, darkblue, lightblue; any case).
//   N is a positive decimal number.
// - Anything else between "<" and ">" (an unknown tag, a bad colour or size, "<>") is text and
//   shown as written, as is a "<" with no ">" after it (or with another "<" before it).
// - A closing tag ends the latest open tag of its own kind, whatever opened since:
//   "<b><i>x</b>y</i>" keeps y italic. A closing tag with none of its kind open is text.
// - Tags left open run to the end of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class RichTag { Bold, Italic, Color, Size };

struct RichToken {
  enum class Kind { Text, Open, Close };
  Kind kind = Kind::Text;
  // Text: the characters shown. Open/Close: the tag as written, brackets included.
  std::string text;
  RichTag tag = RichTag::Bold;  // Open and Close only
  Color color;                  // an opening <color>
  float size = 0;               // an opening <size>, canvas units

  bool operator==(const RichToken&) const = default;
};

// The tags open at a point of the text. Feed it every token in order.
struct RichStyleState {
  int bold = 0;
  int italic = 0;
  std::vector<Color> colors;  // innermost last
  std::vector<float> sizes;   // innermost last

  // Applies an Open or Close token (Text is ignored). False for a Close with none of its kind
  // open, which the tokenizer never hands out.
  bool Apply(const RichToken& t);
  bool Plain() const { return bold == 0 && italic == 0 && colors.empty() && sizes.empty(); }
};

// Splits rich text into text and tag tokens, by the rules above. Adjacent text is one token.
std::vector<RichToken> TokenizeRichText(std::string_view text);

// The characters a reader sees: the text tokens joined. "<color=red>x</color>" -> "x".
std::string RichTextPlain(std::string_view text);

// Reads a <color=...> value; false (and *out untouched) when it is not a colour.
bool ParseRichTextColor(std::string_view value, Color* out);

}  // namespace engine
