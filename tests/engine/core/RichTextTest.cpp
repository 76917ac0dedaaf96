// Rich text: what the one tokenizer reads, and that the log's stripping and terminal colouring
// show the same characters it does.
#include "engine/core/RichText.h"

#include <gtest/gtest.h>

#include <string>

#include "RichTextCases.h"
#include "engine/core/Debug.h"

namespace {

using rich_text_cases::kCases;
using rich_text_cases::PlainOf;
using rich_text_cases::Show;

// Drops "ESC [ ... m" sequences, leaving what a terminal prints.
std::string WithoutEscapes(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\033' && i + 1 < s.size() && s[i + 1] == '[') {
      size_t m = s.find('m', i);
      if (m != std::string::npos) {
        // Stops on the m, and the loop's own increment then steps past it. A sequence with no m
        // after it is kept as text.
        i = m;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

TEST(RichText, TokenizesByTheOneRuleSet) {
  for (const auto& c : kCases) EXPECT_EQ(Show(engine::TokenizeRichText(c.input)), c.tokens) << c.name << ": " << c.input;
}

TEST(RichText, TagTokensKeepTheTagAsWritten) {
  auto tokens = engine::TokenizeRichText("a<COLOR='red'>b</Color>");
  // Four tokens: the text a, the opening tag, the text b and the closing tag. The count is
  // asserted because the lines below index into the vector.
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[1].text, "<COLOR='red'>");
  EXPECT_EQ(tokens[3].text, "</Color>");
}

TEST(RichText, LogStripsAndColoursAsTheTokenizerReads) {
  engine::LogCapture capture;
  for (const auto& c : kCases) {
    // The tokenizer is the reference here: the other readers are compared with its text tokens,
    // not with a hand-written string, so they cannot drift apart from it.
    const std::string plain = PlainOf(c.input);
    EXPECT_EQ(engine::RichTextPlain(c.input), plain) << c.name;
    EXPECT_EQ(engine::Debug::StripRichText(c.input), plain) << c.name;
    EXPECT_EQ(WithoutEscapes(engine::Debug::ToAnsi(c.input)), plain) << c.name;
    engine::Debug::Log(c.input);
    // The empty case leaves no characters to look for in the log.
    if (!plain.empty()) {
      EXPECT_TRUE(capture.Contains(plain)) << c.name;
    }
  }
}

TEST(RichText, TerminalColouring) {
  struct Row {
    const char* input;
    const char* ansi;
  };
  // Code 0 resets bold and colour together, so after a close the styles still open have to be sent
  // again. Different colours can share one code: #FFA500 and #FFD700 both give 33. Size leaves no
  // escape at all.
  const Row rows[] = {
      {"<b>x</b>", "\033[1mx\033[0m"},
      {"<i>x</i>", "\033[3mx\033[0m"},
      // Closing the colour keeps the bold that is still open.
      {"<b><color=red>x</color>y</b>", "\033[1m\033[31mx\033[0m\033[1my\033[0m"},
      // Closing the inner colour goes back to the outer one.
      {"<color=red>a<color=#00FF00>b</color>c</color>", "\033[31ma\033[32mb\033[0m\033[31mc\033[0m"},
      {"<color=#FFFFFF>w</color>", "\033[37mw\033[0m"},
      {"<color=#FFA500>o</color><color=#FFD700>g</color>", "\033[33mo\033[0m\033[33mg\033[0m"},
      {"<color=#00BFFF>c</color><color=navy>n</color>", "\033[36mc\033[0m\033[34mn\033[0m"},
      {"<size=30>x</size>", "x"},
      {"</b>x<u>", "</b>x<u>"},
  };
  for (const Row& r : rows) EXPECT_EQ(engine::Debug::ToAnsi(r.input), r.ansi) << r.input;
}

TEST(RichText, ColourValues) {
  struct Row {
    const char* value;
    const char* hex;  // nullptr: not a colour
  };
  // Three or four digits are doubled, so #ff80 reads as ff, ff, 88 and alpha 00. Seven digits, an
  // empty value and a leading space are refused.
  const Row rows[] = {
      {"#f80", "#ff8800ff"},   {"#F808", "#ff880088"},   {"#Ff8000", "#ff8000ff"}, {"#ff800080", "#ff800080"},
      {"Orange", "#ffa600ff"}, {"grey", "#808080ff"},    {"gray", "#808080ff"},    {"", nullptr},
      {"#", nullptr},          {"#ff80", "#ffff8800"},   {"#ff8000f", nullptr},    {"#ggg", nullptr},
      {"redd", nullptr},       {" red", nullptr},
  };
  for (const Row& r : rows) {
    // Starts from a colour that no row expects, so the check after a refusal shows that the output
    // was left unwritten.
    engine::Color c{0.1f, 0.2f, 0.3f, 0.4f};
    const engine::Color before = c;
    bool ok = engine::ParseRichTextColor(r.value, &c);
    EXPECT_EQ(ok, r.hex != nullptr) << r.value;
    if (r.hex) {
      EXPECT_EQ(rich_text_cases::Hex(c), r.hex) << r.value;
    } else {
      EXPECT_EQ(c, before) << r.value;
    }
  }
}

}  // namespace
