/*
 * Both Range overloads, and Value through the float one, draw from a single Mersenne Twister. The
 * mutex guards each draw and reseed, so a seed repeats a sequence only if calls come in the same
 * order.
 */
#include "engine/core/Random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {
std::mutex g_mu;
std::mt19937_64& Gen() {
  static std::mt19937_64 gen(12345);
  return gen;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  std::lock_guard<std::mutex> lock(g_mu);
  Gen().seed(seed);
}

int Random::Range(int min, int maxExclusive) {
  // Returning here uses up no draw, and it keeps maxExclusive - 1 from overflowing.
  if (maxExclusive <= min) return min;
  std::lock_guard<std::mutex> lock(g_mu);
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Gen());
}

float Random::Range(float min, float maxInclusive) {
  if (!(maxInclusive > min)) return min;
  std::lock_guard<std::mutex> lock(g_mu);
  // Inclusive of the maximum: draw on a 2^24 grid so both ends are reachable.
  auto k = std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(Gen());
  return min + (maxInclusive - min) * (static_cast<float>(k) / static_cast<float>(1u << 24));
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
