// Spline: one piece of track, a centripetal Catmull-Rom curve through its control points,
// parameterised by arc length in metres. A Route chains several of them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace railroad {

class Spline : public engine::Component {
 public:
  // World-space points the track passes through, in travel order. The curve runs from the
  // first point to the last; the end segments use mirrored phantom points.
  std::vector<engine::Vector3> controlPoints;

  // Call after changing controlPoints (the length table is rebuilt lazily otherwise only once).
  void Rebuild();

  // Length of the curve in metres.
  float length() const;
  // Point and unit tangent at `distance` metres from the start, clamped to 0..length.
  engine::Vector3 GetPoint(float distance) const;
  engine::Vector3 GetTangent(float distance) const;

 private:
  struct Sample {
    float distance;  // arc length from the start of the spline
    int segment;
    float t;         // curve parameter within the segment, 0..1
  };
  void EnsureBuilt() const;
  engine::Vector3 Evaluate(int segment, float t) const;
  void Locate(float distance, int& segment, float& t) const;

  mutable std::vector<Sample> table_;
  mutable std::vector<engine::Vector3> built_;  // controlPoints the table was made for
  mutable float length_ = 0;
};

}  // namespace railroad
