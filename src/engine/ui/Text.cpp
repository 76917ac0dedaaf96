/*
 * Removes known markup tags from a string in one pass and keeps all other characters, including a
 * '<' that opens no known tag.
 */
#include "engine/ui/Text.h"

#include <array>
#include <string_view>

namespace engine {

namespace {
constexpr std::array<std::string_view, 12> kTags = {"b", "i", "u", "s", "color", "size", "alpha", "mark",
                                                    "sup", "sub", "font", "material"};

// Length of the tag starting at s[pos] ('<'), or 0 when it is not a known tag.
size_t TagLength(const std::string& s, size_t pos) {
  size_t end = s.find('>', pos + 1);
  if (end == std::string::npos) return 0;
  std::string_view inner(s.data() + pos + 1, end - pos - 1);
  // A closing tag is matched by the same name as its opening one. The name ends at '=' or a space,
  // so "<size=40>" yields "size" and a length of 9.
  if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
  size_t nameEnd = inner.find_first_of("= ");
  std::string_view name = inner.substr(0, nameEnd);
  for (auto t : kTags)
    if (name == t) return end - pos + 1;
  return 0;
}
}  // namespace

std::string Text::StripRichText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      size_t n = TagLength(s, i);
      if (n > 0) {
        i += n;
        continue;
      }
    }
    // Advances by one character only, so in "1 < 2 <b>" the first '<' is kept and the later tag is
    // still found.
    out.push_back(s[i++]);
  }
  return out;
}

}  // namespace engine
