// Splines and routes keep what they work out from their points (length tables, where each
// spline starts): every way of changing a track must show in the next look-up.
#include <cmath>
#include <functional>
#include <vector>

#include "RailFixture.h"

using namespace railtest;
using railroad::Route;
using railroad::Spline;

namespace {

class TrackChange : public RailTest {};

// A straight 100 m spline along +Z, looked at once (so its table is built), then changed.
TEST_F(TrackChange, ASplineSeesEveryChangeOfItsPoints) {
  struct Case {
    const char* name;
    std::function<void(Spline&)> change;
    float length;
  };
  const Case cases[] = {
      {"same number of points, further apart", [](Spline& s) { s.controlPoints = {{0, 0, 0}, {0, 0, 100}, {0, 0, 300}}; }, 300},
      {"one point moved in place", [](Spline& s) { s.controlPoints.Set(2, {0, 0, 150}); }, 150},
      {"a point added at the end", [](Spline& s) { s.controlPoints.push_back({0, 0, 180}); }, 180},
      {"a point put in front", [](Spline& s) { s.controlPoints.insert(s.controlPoints.begin(), {0, 0, -40}); }, 140},
      {"copied from another spline", [](Spline& s) {
         Spline* other = engine::GameObject::Create("Other")->AddComponent<Spline>();
         other->controlPoints = {{0, 0, 0}, {0, 0, 60}};
         s.controlPoints = other->controlPoints;
       }, 60},
      {"cleared", [](Spline& s) { s.controlPoints.clear(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Spline* s = MakeSpline({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
    ASSERT_NEAR(s->length(), 100, 0.01f);
    c.change(*s);
    EXPECT_NEAR(s->length(), c.length, 0.01f);
    if (c.length > 0) {
      EXPECT_NEAR(s->GetPoint(c.length).z, s->controlPoints.back().z, 0.01f);
    }
  }
}

// Along a winding spline of uneven point spacing, the point found for a distance moves on by
// that distance everywhere, ends included: the look-up finds its samples wherever it is asked.
TEST_F(TrackChange, LookUpsAreArcLengthAllAlongAWindingSpline) {
  std::vector<Vector3> points;
  float z = 0;
  for (int i = 0; i < 40; ++i) {
    z += i % 3 == 0 ? 7.0f : 55.0f;
    points.push_back({30 * std::sin(z / 90.0f), 0, z});
  }
  Spline* s = MakeSpline(points);
  float length = s->length();
  EXPECT_EQ(s->GetPoint(0), points.front());
  EXPECT_NEAR(Vector3::Distance(s->GetPoint(length), points.back()), 0, 1e-3f);
  const float step = 0.37f;
  for (float d = 0; d + step <= length; d += step)
    ASSERT_NEAR(Vector3::Distance(s->GetPoint(d), s->GetPoint(d + step)), step, 0.01f) << "at " << d;
}

// A route of two 100 m splines along +Z, measured once, then changed: its length and the
// point 150 m along (on the second spline, so where that spline starts matters) follow.
TEST_F(TrackChange, ARouteSeesItsSplinesChange) {
  struct Case {
    const char* name;
    std::function<void(Route&, Spline& first, Spline& second)> change;
    float length;
    float zAt150;
  };
  const Case cases[] = {
      {"first spline lengthened", [](Route&, Spline& a, Spline&) { a.controlPoints.push_back({0, 0, 120}); }, 220, 130},
      {"second spline moved sideways",
       [](Route&, Spline&, Spline& b) { b.controlPoints = {{10, 0, 100}, {10, 0, 150}, {10, 0, 200}}; }, 200, 150},
      {"first spline destroyed", [](Route&, Spline& a, Spline&) { engine::Destroy(a.gameObject()); }, 100, 250},
      {"a spline added", [](Route& r, Spline&, Spline&) {
         auto* c = engine::GameObject::Create("Third")->AddComponent<Spline>();
         c->controlPoints = {{0, 0, 200}, {0, 0, 260}};
         r.splines.emplace_back(c);
       }, 260, 150},
      {"first spline swapped for a shorter one", [](Route& r, Spline&, Spline&) {
         auto* c = engine::GameObject::Create("Short")->AddComponent<Spline>();
         c->controlPoints = {{0, 0, 50}, {0, 0, 100}};
         r.splines[0] = c;
       }, 150, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Spline* a = MakeSpline({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
    Spline* b = MakeSpline({{0, 0, 100}, {0, 0, 150}, {0, 0, 200}});
    Route* r = MakeRoute({a, b});
    ASSERT_NEAR(r->length(), 200, 0.01f);
    ASSERT_NEAR(r->GetPoint(150).z, 150, 0.01f);
    c.change(*r, *a, *b);
    EXPECT_NEAR(r->length(), c.length, 0.01f);
    EXPECT_NEAR(r->GetPoint(150).z, c.zAt150, 0.01f);
    const float at[2] = {150, 150};
    Vector3 both[2];
    r->GetPoints(at, both, 2);
    EXPECT_EQ(both[0], r->GetPoint(150));
    EXPECT_EQ(both[1], r->GetPoint(150));
  }
}

}  // namespace
