/*
 * Writes the watched locomotive's rounded speed to a label each frame, looking the locomotive up
 * itself when none is set.
 */
#include "kits/railroad/SpeedMonitor.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

namespace railroad {

std::string SpeedMonitor::Format(float speedKmh) {
  return std::to_string(static_cast<long>(std::lround(std::fabs(speedKmh)))) + " km/h";
}

void SpeedMonitor::Update() {
  // The result is kept in `locomotive`, so the search repeats only while that is empty.
  if (!locomotive) locomotive = GetComponentInParent<Locomotive>();
  if (!locomotive || !speedText) return;
  speedText->text = Format(locomotive->speed);
}

}  // namespace railroad
