// The number a counting label shows right now ("12,500" reads 12500), for counts that must
// carry on from where an interrupted count stood.
#pragma once

#include <optional>

#include "engine/ui/Text.h"

namespace economy_detail {

// The label's integer (thousands separators and rich-text tags ignored); empty when the label
// holds no number.
std::optional<long long> ShownNumber(const engine::Text* label);

}  // namespace economy_detail
