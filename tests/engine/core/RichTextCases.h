// The rich-text cases every reader is checked against: an input and the tokens it reads as.
// Tokens are written with braces so that a tag shown as text ("<u>") stands apart from a tag
// read as one ("{b}"): {b} {i} {color #rrggbbaa} {size N} and {/b} {/i} {/color} {/size}.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/RichText.h"

namespace rich_text_cases {

// The name is printed when a check fails. The tokens must equal what Show makes of the tokenizer's
// result, character for character.
struct Case {
  const char* name;
  const char* input;
  const char* tokens;
};

// Expected colours spell out all four channels: short forms double each digit, so #0f08 gives
// #00ff0088, and a value without alpha gets ff. Tags the tokenizer refuses come back as plain
// text, so their expected side repeats the input. A closing tag ends the open tag of its own kind
// even when another kind was opened later.
inline const Case kCases[] = {
    {"plain", "plain words", "plain words"},
    {"empty", "", ""},
    {"bold", "<b>Bold</b> rest", "{b}Bold{/b} rest"},
    {"italic", "<i>it</i>", "{i}it{/i}"},
    {"tag names in any case", "<B>x</B><I>y</i>", "{b}x{/b}{i}y{/i}"},
    {"colour tag in capitals", "<COLOR=RED>x</Color>", "{color #ff0000ff}x{/color}"},
    {"hex colour", "<color=#FF4444>x</color>", "{color #ff4444ff}x{/color}"},
    {"short hex with alpha", "<color=#0f08>x</color>", "{color #00ff0088}x{/color}"},
    {"long hex with alpha", "<color=#00FF0080>x</color>", "{color #00ff0080}x{/color}"},
    {"colour name", "<color=yellow>y</color>", "{color #ffff00ff}y{/color}"},
    {"quoted value", "<color=\"red\">a</color><color='#00f'>b</color>",
     "{color #ff0000ff}a{/color}{color #0000ffff}b{/color}"},
    {"size", "<size=50>Big</size>small", "{size 50}Big{/size}small"},
    {"fractional size", "<size=12.5>x</size>", "{size 12.5}x{/size}"},
    {"nested", "<b><i>both</i></b>", "{b}{i}both{/i}{/b}"},
    {"closing ends its own kind", "<b><i>x</b>y</i>", "{b}{i}x{/b}y{/i}"},
    {"nested colours", "<color=red>a<color=blue>b</color>c</color>",
     "{color #ff0000ff}a{color #0000ffff}b{/color}c{/color}"},
    {"tag left open", "<b>never closed", "{b}never closed"},
    {"line break kept", "Coins: <b>1,500</b>\nNext", "Coins: {b}1,500{/b}\nNext"},
    {"multibyte text", "<color=green>\u2713</color> ok", "{color #008000ff}\u2713{/color} ok"},
    // Shown as written.
    {"stray closing tag", "</b>stray", "</b>stray"},
    {"one closing tag too many", "<b>x</b></b>", "{b}x{/b}</b>"},
    {"closing another kind", "<b>x</i>", "{b}x</i>"},
    {"unknown tag", "<u>under</u> <Ads>", "<u>under</u> <Ads>"},
    {"lone angle bracket", "a < b and c > d", "a < b and c > d"},
    {"no closing bracket", "a <b", "a <b"},
    {"bracket before a tag", "<<b>x</b>", "<{b}x{/b}"},
    {"empty brackets", "<></>", "<></>"},
    {"space inside a tag", "<b >x</b >", "<b >x</b >"},
    {"value on bold", "<b=1>x", "<b=1>x"},
    {"value on a closing tag", "<color=red>x</color=red>", "{color #ff0000ff}x</color=red>"},
    {"colour without a value", "<color>x</color><color=>y", "<color>x</color><color=>y"},
    {"unknown colour name", "<color=pink>x</color>", "<color=pink>x</color>"},
    {"bad hex", "<color=#zz0000>x</color><color=#12345>y", "<color=#zz0000>x</color><color=#12345>y"},
    {"mismatched quotes", "<color=\"red'>x", "<color=\"red'>x"},
    {"sizes that are not sizes", "<size=big><size=0><size=-3><size=inf><size=nan><size>x",
     "<size=big><size=0><size=-3><size=inf><size=nan><size>x"},
};

// Writes a colour as eight lower-case digits with alpha last, the form the expected strings use,
// so colours can be compared as text.
inline std::string Hex(const engine::Color& c) {
  // Adding a half rounds to the nearest byte. 0x88 is stored as about 0.5333, and if the product
  // came to 135.9999 a bare cast would give 135 instead of 136.
  auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  // For channels from 0 to 1 the text takes ten bytes: the hash, eight digits and the terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

inline std::string Show(const std::vector<engine::RichToken>& tokens) {
  std::string out;
  for (const engine::RichToken& t : tokens) {
    // Text goes out as it is, without escaping braces, so a case's input should hold no braces of
    // its own: they would look like a tag that was read.
    if (t.kind == engine::RichToken::Kind::Text) {
      out += t.text;
      continue;
    }
    out += t.kind == engine::RichToken::Kind::Close ? "{/" : "{";
    switch (t.tag) {
      case engine::RichTag::Bold: out += "b"; break;
      case engine::RichTag::Italic: out += "i"; break;
      case engine::RichTag::Color: out += "color"; break;
      case engine::RichTag::Size: out += "size"; break;
    }
    // Only opening tags show a value; a closing colour or size shows as its bare name.
    if (t.kind == engine::RichToken::Kind::Open && t.tag == engine::RichTag::Color) out += " " + Hex(t.color);
    if (t.kind == engine::RichToken::Kind::Open && t.tag == engine::RichTag::Size) {
      char buf[32];
      // %g leaves off trailing zeros, so a size of 50 shows as 50 and 12.5 as 12.5.
      std::snprintf(buf, sizeof buf, " %g", static_cast<double>(t.size));
      out += buf;
    }
    out += "}";
  }
  return out;
}

// What every reader must show of the case: its text tokens, joined.
inline std::string PlainOf(const char* input) {
  // Refused tags are kept, since they arrive as text tokens: a bold x with one closing tag too
  // many gives x followed by that extra tag.
  std::string out;
  for (const engine::RichToken& t : engine::TokenizeRichText(input))
    if (t.kind == engine::RichToken::Kind::Text) out += t.text;
  return out;
}

}  // namespace rich_text_cases
