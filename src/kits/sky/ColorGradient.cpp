/*
 * Finds the first pair of neighbouring keys that reaches the time and blends their four channels;
 * the search relies on the keys being in rising order.
 */
#include "kits/sky/ColorGradient.h"

namespace sky {

using engine::Color;

Color ColorGradient::Evaluate(float time) const {
  if (keys.empty()) return Color::white();
  if (time <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Two keys at the same time make a step: that exact time gives the first one's colour,
    // anything later blends on from the second.
    if (time <= b.time) {
      float span = b.time - a.time;
      float t = span > 0 ? (time - a.time) / span : 1.0f;
      return {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
              a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
    }
  }
  return keys.back().color;
}

// Compares times and channels exactly, without tolerance, and in key order.
bool ColorGradient::operator==(const ColorGradient& o) const {
  if (keys.size() != o.keys.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Color &a = keys[i].color, &b = o.keys[i].color;
    if (keys[i].time != o.keys[i].time || a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
  }
  return true;
}

}  // namespace sky
