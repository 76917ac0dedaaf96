// Route: a chain of splines driven end to end. Distances along a route are metres from the
// start of its first spline; each spline continues where the previous one ends (a joint).
#pragma once

#include <cstdint>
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
  // GetPoint for each of `count` distances (a vehicle's ends and centre) in one look-up of
  // the chain.
  void GetPoints(const float* distances, engine::Vector3* points, int count) const;

 private:
  // One live spline of the chain, where it starts and how long it is, for the version of its
  // points it was measured at.
  struct Piece {
    const Spline* spline;
    std::uint64_t version;
    float start, length;
  };
  // The chain's pieces, measured again when a spline was added, removed, destroyed or changed.
  const std::vector<Piece>& Pieces() const;
  // The piece holding `distance` and the distance within it; null when the route is empty.
  // `hint` is the index of the piece found last: a train's look-ups mostly stay in one piece.
  const Piece* Find(const std::vector<Piece>& pieces, float distance, float& local, size_t& hint) const;
  engine::Vector3 PointOn(const std::vector<Piece>& pieces, float distance, size_t& hint) const;

  mutable std::vector<Piece> pieces_;
  mutable std::vector<const Spline*> chain_;  // splines' targets when measured, empty ones as null
  mutable float length_ = 0;
};

}  // namespace railroad
