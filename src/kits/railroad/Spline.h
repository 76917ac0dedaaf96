// Spline: one piece of track, a centripetal Catmull-Rom curve through its control points,
// parameterised by arc length in metres. A Route chains several of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace railroad {

// A spline's points, read like a vector; every change takes a new version, so what is worked
// out from the points (the length table) knows when it is stale without comparing them.
class ControlPoints {
 public:
  using const_iterator = std::vector<engine::Vector3>::const_iterator;
  ControlPoints() = default;
  ControlPoints(std::initializer_list<engine::Vector3> points) : points_(points) {}
  ControlPoints(std::vector<engine::Vector3> points) : points_(std::move(points)) {}  // NOLINT: a vector reads as one
  ControlPoints(const ControlPoints& o) : points_(o.points_) {}
  ControlPoints& operator=(const ControlPoints& o) { return Changed(points_ = o.points_); }
  ControlPoints& operator=(std::vector<engine::Vector3> points) { return Changed(points_ = std::move(points)); }
  ControlPoints& operator=(std::initializer_list<engine::Vector3> points) { return Changed(points_ = points); }

  void push_back(engine::Vector3 p) { points_.push_back(p); Changed(points_); }
  const_iterator insert(const_iterator at, engine::Vector3 p) {
    auto it = points_.insert(at, p);
    Changed(points_);
    return it;
  }
  void clear() { Changed(points_ = {}); }
  void Set(size_t i, engine::Vector3 p) { points_.at(i) = p; Changed(points_); }

  const engine::Vector3& operator[](size_t i) const { return points_[i]; }
  size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  const engine::Vector3& front() const { return points_.front(); }
  const engine::Vector3& back() const { return points_.back(); }
  const_iterator begin() const { return points_.begin(); }
  const_iterator end() const { return points_.end(); }
  const std::vector<engine::Vector3>& points() const { return points_; }
  operator const std::vector<engine::Vector3>&() const { return points_; }  // NOLINT
  bool operator==(const std::vector<engine::Vector3>& o) const { return points_ == o; }

  // Unique among every point list of the program: a copy or a new list never repeats one.
  std::uint64_t version() const { return version_; }

 private:
  ControlPoints& Changed(const std::vector<engine::Vector3>&) {
    version_ = ++counter_;
    return *this;
  }
  static inline std::uint64_t counter_ = 0;
  std::vector<engine::Vector3> points_;
  std::uint64_t version_ = ++counter_;
};

class Spline : public engine::Component {
 public:
  // World-space points the track passes through, in travel order. The curve runs from the
  // first point to the last; the end segments use mirrored phantom points.
  ControlPoints controlPoints;

  // Rebuilds the length table now (it is otherwise rebuilt on the first look-up after the
  // points change).
  void Rebuild();
  // Changes with every change of the points (see ControlPoints::version).
  std::uint64_t version() const { return controlPoints.version(); }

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
  // A segment's four points (phantoms at the ends) and its knots, t0 being 0.
  struct Segment {
    engine::Vector3 p0, p1, p2, p3;
    float t1, t2, t3;
  };
  // Every look-up checks the table first; only a stale one is rebuilt, out of line.
  void EnsureBuilt() const {
    if (!hasTable_ || built_ != controlPoints.version()) Build();
  }
  void Build() const;
  engine::Vector3 Evaluate(int segment, float t) const;
  void Locate(float distance, int& segment, float& t) const;

  mutable std::vector<Sample> table_;
  mutable std::vector<Segment> segments_;
  // Where the table's samples of each stretch of bucketLength_ metres start (about one sample
  // a stretch), so a look-up searches a few samples instead of the whole table.
  mutable std::vector<int> buckets_;
  mutable float bucketLength_ = 0;
  mutable std::uint64_t built_ = 0;  // version of the points the table was made for
  mutable bool hasTable_ = false;
  mutable float length_ = 0;
};

}  // namespace railroad
