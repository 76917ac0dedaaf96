/*
 * Turns a label's text back into a number by stripping tags and commas before parsing.
 */
#include "game/core/economy/CounterLabel.h"

#include <charconv>
#include <string>

#include "engine/core/Debug.h"

namespace economy_detail {

std::optional<long long> ShownNumber(const engine::Text* label) {
  if (!label) return std::nullopt;
  std::string digits;
  for (char c : engine::Debug::StripRichText(label->text))
    if (c != ',') digits += c;
  long long v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Parsing must reach the last character: "12 XP" stops after 12 and gives no number.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return v;
}

}  // namespace economy_detail
