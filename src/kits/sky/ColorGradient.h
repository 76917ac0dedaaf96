// A colour gradient: colour keys at times 0..1, evaluated by straight blends between the keys
// around a time (before the first key: the first colour; after the last: the last).
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace sky {

struct ColorGradient {
  struct Key {
    float time = 0;  // 0..1
    engine::Color color;
  };
  std::vector<Key> keys;  // in rising time

  // White for a gradient without keys.
  engine::Color Evaluate(float time) const;
  bool operator==(const ColorGradient&) const;
};

}  // namespace sky
