// Route: a chain of splines driven end to end. Distances along a route are metres from the
// start of its first spline; each spline continues where the previous one ends (a joint).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "kits/railroad/Spline.h"

namespace railroad {

class Route : public engine::Component {
 public:
  std::vector<engine::Ref<Spline>> splines;
  // Where a train is put when the route is applied without a custom position (0..1).
  float startPosition = 0.0f;

  // Total length in metres (destroyed splines count as absent).
  float length() const;
  // Point and unit tangent at `distance` metres. Beyond either end the track is extended in a
  // straight line along the end tangent, so a rake hanging over an end keeps its spacing.
  engine::Vector3 GetPoint(float distance) const;
  engine::Vector3 GetTangent(float distance) const;
  // Distance of the fraction 0..1 (clamped) of the route.
  float DistanceAt(float fraction) const { return engine::Mathf::Clamp01(fraction) * length(); }

 private:
  // The spline holding `distance` and the distance within it; false when the route is empty.
  bool Find(float distance, const Spline*& spline, float& local) const;
};

}  // namespace railroad
