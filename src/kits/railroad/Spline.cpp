/*
 * Measures the curve into a table of arc lengths and uses it to turn metres into a place on a
 * segment. The look-ups call EnsureBuilt first, which runs Build when the points' version has
 * moved on. Build fills the segments, samples them through Evaluate and then indexes the samples
 * in buckets, in that order. GetPoint goes through Locate and Evaluate, and GetTangent compares
 * two GetPoint results. The tables are mutable, so a const look-up can write to the object.
 */
#include "kits/railroad/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

using namespace engine;

namespace railroad {

namespace {
constexpr int kSamplesPerSegment = 64;

// Centripetal knot spacing: t_{i+1} = t_i + |P_{i+1} - P_i|^0.5. Coincident points get a tiny
// spacing so the parameterisation stays defined.
float Knot(float t, Vector3 a, Vector3 b) {
  float d = std::sqrt(Vector3::Distance(a, b));
  return t + std::max(d, 1e-4f);
}
}  // namespace

void Spline::Rebuild() {
  hasTable_ = false;
  EnsureBuilt();
}

// Blends over the knots in three rounds: four points to three, then two, then one. At u = 0 the
// result is p1 and at u = 1 it is p2, so neighbouring segments meet at their shared point. Reads
// segments_ without checking it, so the build must have filled it.
Vector3 Spline::Evaluate(int segment, float u) const {
  const Segment& sg = segments_[static_cast<size_t>(segment)];
  const Vector3 p0 = sg.p0, p1 = sg.p1, p2 = sg.p2, p3 = sg.p3;
  const float t0 = 0, t1 = sg.t1, t2 = sg.t2, t3 = sg.t3;
  float t = t1 + (t2 - t1) * u;
  Vector3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  Vector3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  Vector3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  Vector3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  Vector3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

void Spline::Build() const {
  hasTable_ = true;
  built_ = controlPoints.version();
  table_.clear();
  segments_.clear();
  length_ = 0;
  if (controlPoints.size() < 2) return;
  int segments = static_cast<int>(controlPoints.size()) - 1;
  const auto& p = controlPoints;
  int n = static_cast<int>(p.size());
  segments_.reserve(static_cast<size_t>(segments));
  for (int s = 0; s < segments; ++s) {
    Segment sg;
    sg.p1 = p[static_cast<size_t>(s)];
    sg.p2 = p[static_cast<size_t>(s + 1)];
    // A missing neighbour is mirrored: with p1 at x = 0 and p2 at x = 10, the phantom p0 lies at x
    // = -10.
    sg.p0 = s > 0 ? p[static_cast<size_t>(s - 1)] : sg.p1 * 2.0f - sg.p2;
    sg.p3 = s + 2 < n ? p[static_cast<size_t>(s + 2)] : sg.p2 * 2.0f - sg.p1;
    sg.t1 = Knot(0, sg.p0, sg.p1);
    sg.t2 = Knot(sg.t1, sg.p1, sg.p2);
    sg.t3 = Knot(sg.t2, sg.p2, sg.p3);
    segments_.push_back(sg);
  }
  table_.reserve(static_cast<size_t>(segments * kSamplesPerSegment + 1));
  table_.push_back({0, 0, 0});
  Vector3 prev = controlPoints[0];
  for (int s = 0; s < segments; ++s) {
    for (int i = 1; i <= kSamplesPerSegment; ++i) {
      float u = static_cast<float>(i) / kSamplesPerSegment;
      Vector3 pt = Evaluate(s, u);
      length_ += Vector3::Distance(prev, pt);
      prev = pt;
      table_.push_back({length_, s, u});
    }
  }
  buckets_.clear();
  bucketLength_ = 0;
  int count = static_cast<int>(table_.size());
  // Coincident points give no length to divide into buckets; Locate then searches the whole table.
  if (!(length_ > 0)) return;
  bucketLength_ = length_ / static_cast<float>(count);
  buckets_.reserve(static_cast<size_t>(count + 1));
  size_t i = 0;
  for (int k = 0; k <= count; ++k) {
    // Bucket k holds the index of the first sample at or beyond k * bucketLength_. Both rise
    // together, so i only moves forward and one pass fills them all.
    float from = bucketLength_ * static_cast<float>(k);
    while (i < table_.size() && table_[i].distance < from) ++i;
    buckets_.push_back(static_cast<int>(i));
  }
}

float Spline::length() const {
  EnsureBuilt();
  return length_;
}

void Spline::Locate(float distance, int& segment, float& t) const {
  distance = std::clamp(distance, 0.0f, length_);
  auto first = table_.begin(), last = table_.end();
  if (!buckets_.empty() && distance == distance) {  // NaN: the whole table, as before
    // A bucket to either side as well, against rounding in the division.
    int count = static_cast<int>(buckets_.size()) - 1;
    int b = std::clamp(static_cast<int>(distance / bucketLength_), 0, count - 1);
    first = table_.begin() + buckets_[static_cast<size_t>(std::max(b - 1, 0))];
    last = table_.begin() + buckets_[static_cast<size_t>(std::min(b + 2, count))];
  }
  auto it = std::lower_bound(first, last, distance, [](const Sample& s, float d) { return s.distance < d; });
  if (it == table_.begin()) {
    segment = 0;
    t = 0;
    return;
  }
  if (it == table_.end()) it = table_.end() - 1;
  const Sample& hi = *it;
  const Sample& lo = *(it - 1);
  float span = hi.distance - lo.distance;
  float f = span > 0 ? (distance - lo.distance) / span : 0;
  segment = hi.segment;
  // The sample before a segment's first one belongs to the previous segment and has t = 1, the
  // same point as t = 0 here. Halfway to a first sample at t = 1/64 this gives 1/128.
  float loT = lo.segment == hi.segment ? lo.t : 0.0f;
  t = loT + (hi.t - loT) * f;
}

Vector3 Spline::GetPoint(float distance) const {
  EnsureBuilt();
  if (controlPoints.empty()) return transform()->position();
  if (controlPoints.size() == 1) return controlPoints[0];
  int seg;
  float t;
  Locate(distance, seg, t);
  return Evaluate(seg, t);
}

// Direction of the chord from 5 cm before to 5 cm after the place; at the ends clamping makes it
// one-sided. If the two points nearly coincide, the line from first to last control point stands
// in.
Vector3 Spline::GetTangent(float distance) const {
  EnsureBuilt();
  if (controlPoints.size() < 2) return Vector3::forward();
  constexpr float h = 0.05f;
  float a = std::clamp(distance - h, 0.0f, length_);
  float b = std::clamp(distance + h, 0.0f, length_);
  Vector3 d = GetPoint(b) - GetPoint(a);
  if (d.sqrMagnitude() < 1e-12f) return (controlPoints.back() - controlPoints.front()).normalized();
  return d.normalized();
}

}  // namespace railroad
