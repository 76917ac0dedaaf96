/*
 * Works out a wagon's place behind its locomotive by walking the connected wagons from the front.
 */
#include "kits/railroad/Wagon.h"

#include "kits/railroad/Locomotive.h"
#include "kits/railroad/SplineFollower.h"

using namespace engine;

namespace railroad {

void Wagon::RecalculateOffset() {
  if (!locomotive) return;
  const auto& rake = locomotive->connectedWagons;
  float ahead = locomotive->length * 0.5f;
  for (size_t i = 0; i < rake.size(); ++i) {
    if (rake[i].get() == this) {
      // With 20 m vehicles and 1 m gaps the first wagon gets 10 + 1 + 10 = 21, the second 31 + 1 +
      // 10 = 42.
      offset = ahead + couplerGap + length * 0.5f;
      return;
    }
    if (const Wagon* w = rake[i].get()) ahead = w->offset + w->length * 0.5f;
  }
}

SplineFollower* Wagon::follower() { return FollowerOf(this, follower_, length); }

}  // namespace railroad
