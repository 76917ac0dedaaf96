/*
 * Writes the player's experience into a label as comma-grouped digits each time the component is
 * enabled.
 */
#include "game/flow/menu/XpDisplay.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/economy/XpManager.h"

namespace {
std::string WithThousands(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1 (6
    // left) and i = 4 (3 left), giving 1,234,567. Testing i keeps 123 from starting with a comma.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}
}  // namespace

void XpDisplay::OnEnable() { Refresh(); }

void XpDisplay::Refresh() {
  if (xpText) xpText->text = WithThousands(XpManager::GetCurrentXP());
}
