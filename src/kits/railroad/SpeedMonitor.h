// SpeedMonitor: writes a locomotive's speed into a label every frame, as the whole number of
// km/h without sign followed by " km/h" (reversing at 12.6 km/h reads "13 km/h").
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace railroad {

class Locomotive;

class SpeedMonitor : public engine::Component {
 public:
  // The locomotive watched; when empty, the one on this object or its parents.
  engine::Ref<Locomotive> locomotive;
  // The label written; nothing is written while it is empty.
  engine::Ref<engine::Text> speedText;

  // The text shown for `speedKmh`.
  static std::string Format(float speedKmh);

  void Update() override;
};

}  // namespace railroad
