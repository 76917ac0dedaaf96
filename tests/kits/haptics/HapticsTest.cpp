/*
 * Checks that haptic ticks are recorded in order and that those requested while disabled are
 * dropped.
 */
#include <gtest/gtest.h>

#include "kits/haptics/Haptics.h"

using namespace haptics;

TEST(Haptics, RecordsTicksOnlyWhileEnabled) {
  Haptics::Clear();
  Haptics::Success();
  Haptics::Play(HapticType::Warning);
  Haptics::SetEnabled(false);
  Haptics::Success();
  // The switch and the record are static, so both are restored for later tests.
  Haptics::SetEnabled(true);
  EXPECT_EQ(Haptics::Count(HapticType::Success), 1);
  EXPECT_EQ(Haptics::Played(), (std::vector<HapticType>{HapticType::Success, HapticType::Warning}));
  Haptics::Clear();
}
