#include "app/desktop/RichText.h"

#include <algorithm>

#include "engine/core/RichText.h"

namespace desktop {

std::vector<RichRun> ParseRichText(const std::string& text, const RichStyle& base, bool rich) {
  std::vector<RichRun> runs;
  if (!rich) {
    if (!text.empty()) runs.push_back({text, base});
    return runs;
  }
  engine::RichStyleState state;
  RichStyle cur = base;
  for (const engine::RichToken& t : engine::TokenizeRichText(text)) {
    if (t.kind == engine::RichToken::Kind::Text) {
      runs.push_back({t.text, cur});
      continue;
    }
    state.Apply(t);
    cur = base;
    if (state.bold > 0) cur.bold = true;
    if (state.italic > 0) cur.italic = true;
    if (!state.colors.empty()) {
      // A tag colour replaces the label's colour but keeps its alpha (a fading label fades
      // its coloured words too).
      engine::Color c = state.colors.back();
      c.a *= base.color.a;
      cur.color = c;
    }
    if (!state.sizes.empty()) cur.size = std::min(state.sizes.back(), kMaxTagSize);
  }
  return runs;
}

}  // namespace desktop
