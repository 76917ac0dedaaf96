// The game's one random source, seedable for reproducible runs and tests.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // min..max-1; returns min when the range is empty (max <= min).
  static int Range(int min, int maxExclusive);
  // min..max inclusive; returns min when max <= min.
  static float Range(float min, float maxInclusive);
  // 0..1 inclusive.
  static float Value();
};

}  // namespace engine
