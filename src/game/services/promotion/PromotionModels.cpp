/*
 * Defines the promotion flow's run-wide flag and reads a train index from text.
 */
#include "game/services/promotion/PromotionModels.h"

#include <charconv>

#include "engine/core/StaticReset.h"

bool ConstantData::isPromotionShowed = false;

namespace {
engine::StaticReset staticReset("ConstantData", [] { ConstantData::isPromotionShowed = false; });
}  // namespace

std::optional<std::int32_t> ParseTrainIndex(std::string_view text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (!text.empty() && *first == '+') ++first;  // from_chars takes only "-"
  if (first == last) return std::nullopt;
  auto [end, ec] = std::from_chars(first, last, value);
  // Leftover text fails just as overflow does: "12" gives 12, while "12a" and "2147483648" give
  // nullopt.
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}
