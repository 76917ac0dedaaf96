// How a label's rich text splits into styled runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../engine/core/RichTextCases.h"
#include "app/desktop/RichText.h"

using desktop::ParseRichText;
using desktop::RichRun;
using desktop::RichStyle;
using engine::Color;

namespace {

// Runs written compactly: text, then the style letters that apply (b, i), colour and size.
std::string Show(const std::vector<RichRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    out += "[" + r.text;
    // Bold comes before italic, then colour, then size; the expected strings depend on this fixed
    // order, so nested bold and italic read "[both|b|i]".
    if (r.style.bold) out += "|b";
    if (r.style.italic) out += "|i";
    // White is left out, so a run in the default colour shows no colour part, even when a tag set
    // white explicitly.
    if (!(r.style.color == Color::white())) {
      char buf[32];
      // Adding 0.5 before the cast rounds to the nearest byte: an alpha stored as a hair under
      // 136/255 still prints as 88, not 87.
      std::snprintf(buf, sizeof buf, "|#%02x%02x%02x%02x", int(r.style.color.r * 255 + 0.5f), int(r.style.color.g * 255 + 0.5f),
                    int(r.style.color.b * 255 + 0.5f), int(r.style.color.a * 255 + 0.5f));
      out += buf;
    }
    // 36 counts as the unstyled size and is omitted; "[plain]" matches only while a default
    // RichStyle has that size. The cast drops any fraction.
    if (r.style.size != 36.0f) out += "|" + std::to_string(static_cast<int>(r.style.size));
    out += "]";
  }
  return out;
}

struct Case {
  const char* text;
  const char* runs;
};

TEST(RichText, SplitsIntoStyledRuns) {
  const Case cases[] = {
      {"plain", "[plain]"},
      {"<b>Bold</b> rest", "[Bold|b][ rest]"},
      {"<color=#ff0000>Red</color>", "[Red|#ff0000ff]"},
      {"<color=#0f08>x</color>", "[x|#00ff0088]"},
      {"<color=yellow>y</color>", "[y|#ffff00ff]"},
      {"<size=50>Big</size>small", "[Big|50][small]"},
      {"<b><i>both</i></b>", "[both|b|i]"},
      // Closing tags pop their own kind only.
      {"<b><i>x</b>y</i>", "[x|b|i][y|i]"},
      // Not ours or not well formed: shown as written.
      {"a < b", "[a < b]"},
      {"<u>under</u>", "[<u>under</u>]"},
      {"<color=#zz0000>x</color>", "[<color=#zz0000>x</color>]"},
      {"<size=big>x</size>", "[<size=big>x</size>]"},
      {"</b>stray", "[</b>stray]"},
      {"<b>never closed", "[never closed|b]"},
      {"<B>Upper</B>", "[Upper|b]"},
      {"<color=red>a<color=blue>b</color>c</color>", "[a|#ff0000ff][b|#0000ffff][c|#ff0000ff]"},
      {"Coins: <b>1,500</b>\nNext", "[Coins: ][1,500|b][\nNext]"},
  };
  RichStyle base;
  for (const Case& c : cases) EXPECT_EQ(Show(ParseRichText(c.text, base)), c.runs) << c.text;
}

// The window shows the characters the log and the driving report show, one run per text token.
TEST(RichText, RunsShowWhatTheTokenizerReads) {
  RichStyle base;
  for (const auto& c : rich_text_cases::kCases) {
    auto runs = ParseRichText(c.input, base);
    std::string shown;
    for (const auto& r : runs) shown += r.text;
    EXPECT_EQ(shown, rich_text_cases::PlainOf(c.input)) << c.name;
    size_t textTokens = 0;
    // The comparison adds 0 or 1 per token. Counting catches runs that were merged or split, which
    // the joined text above would not reveal.
    for (const auto& t : engine::TokenizeRichText(c.input)) textTokens += t.kind == engine::RichToken::Kind::Text;
    EXPECT_EQ(runs.size(), textTokens) << c.name;
  }
}

TEST(RichText, HugeSizesAreCapped) {
  RichStyle base;
  // Both an absurd exponent and a plain 600 must land exactly on the cap, so this also requires
  // kMaxTagSize to be no more than 600.
  auto runs = ParseRichText("<size=1e30>x</size><size=600>y</size>", base);
  // ASSERT ends the test here on a wrong count, so the indexing below stays in range.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].style.size, desktop::kMaxTagSize);
  EXPECT_EQ(runs[1].style.size, desktop::kMaxTagSize);
}

TEST(RichText, TagColoursKeepTheLabelsFade) {
  RichStyle base;
  base.color = Color{1, 1, 1, 0.5f};
  // Six hex digits carry no alpha, so the run's 0.5 can only come from the base style, while red
  // and green come from the tag.
  auto runs = ParseRichText("<color=#ff0000>x</color>", base);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].style.color.a, 0.5f);
  EXPECT_FLOAT_EQ(runs[0].style.color.r, 1.0f);
  EXPECT_FLOAT_EQ(runs[0].style.color.g, 0.0f);
}

TEST(RichText, PlainLabelsShowTagsAsText) {
  RichStyle base;
  // With the last argument false the tags stay in the text as one unstyled run; by default the
  // same input would give "[x|b]".
  EXPECT_EQ(Show(ParseRichText("<b>x</b>", base, false)), "[<b>x</b>]");
}

}  // namespace
