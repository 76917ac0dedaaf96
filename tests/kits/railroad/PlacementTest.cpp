// Routes, placement at a fraction, and wagons keeping their spacing along the track.
#include <cmath>

#include "RailFixture.h"

using namespace engine;
using namespace railroad;
using railtest::RailTest;

namespace {

class Placement : public RailTest {};

TEST_F(Placement, ApplyRoutePutsTheTrainAtTheFraction) {
  auto* a = StraightRoute(400);
  auto* b = MakeRoute({MakeSpline({{100, 0, 0}, {100, 0, 1000}})});
  auto* loco = MakeLoco();
  loco->AddWagons(MakeWagons(2));
  auto* mgr = MakeManager({a, b});
  mgr->positionAlongRails = 0.25f;
  mgr->ApplyRoute(loco, 1, true);
  EXPECT_NEAR(loco->transform()->position().x, 100, 1e-3);
  EXPECT_NEAR(loco->transform()->position().z, 250, 0.05);
  // Facing along the route, wagons behind it on the same route.
  EXPECT_NEAR(loco->transform()->forward().z, 1, 1e-4);
  auto& w = *loco->connectedWagons[1];
  EXPECT_EQ(w.follower()->route.get(), b);
  EXPECT_NEAR(w.transform()->position().z, 250 - (10 + 1 + 20 + 1 + 10), 0.05);
}

TEST_F(Placement, WithoutTheCustomFlagTheRoutesOwnStartApplies) {
  auto* r = StraightRoute(1000);
  r->startPosition = 0.5f;
  auto* loco = MakeLoco();
  auto* mgr = MakeManager({r});
  mgr->positionAlongRails = 0.9f;
  mgr->ApplyRoute(loco, 0, false);
  EXPECT_NEAR(loco->splineFollower()->distance, 500, 1e-3);
}

TEST_F(Placement, UnknownRouteIsAnErrorAndLeavesTheTrain) {
  auto* loco = MakeLoco();
  loco->transform()->SetPosition({5, 0, 5});
  auto* mgr = MakeManager({StraightRoute(100)});
  mgr->ApplyRoute(loco, 3, true);
  EXPECT_FALSE(loco->splineFollower()->onRoute());
  EXPECT_EQ(loco->transform()->position(), Vector3(5, 0, 5));
  EXPECT_TRUE(log_->Contains("[RouteManager] ApplyRoute: no route 3"));
}

TEST_F(Placement, RouteManagerInstanceIsTheFirstAndEmptiesWhenDestroyed) {
  auto* first = MakeManager({});
  MakeManager({});
  Step();
  EXPECT_EQ(RouteManager::Instance.get(), first);
  Destroy(first->gameObject());
  EXPECT_FALSE(RouteManager::Instance);
}

TEST_F(Placement, SplineLengthIsArcLengthAndPointsAreEvenlySpaced) {
  // A quarter circle of radius 100 through five points: arc length 50*pi.
  std::vector<Vector3> pts;
  for (int i = 0; i <= 4; ++i) {
    float a = Mathf::PI / 2 * i / 4;
    pts.push_back({100 - 100 * std::cos(a), 0, 100 * std::sin(a)});
  }
  auto* s = MakeSpline(pts);
  // Five points only: the curve may differ from the circle by a fraction of a percent.
  EXPECT_NEAR(s->length(), 50 * Mathf::PI, 50 * Mathf::PI * 0.005);
  // Equal steps of distance give equal chords (arc-length parameterised, not by segment).
  float chord0 = Vector3::Distance(s->GetPoint(0), s->GetPoint(10));
  float chordMid = Vector3::Distance(s->GetPoint(70), s->GetPoint(80));
  EXPECT_NEAR(chord0, chordMid, 0.02);
  EXPECT_NEAR(Vector3::Distance(s->GetPoint(0), pts.front()), 0, 1e-3);
  EXPECT_NEAR(Vector3::Distance(s->GetPoint(s->length()), pts.back()), 0, 1e-3);
}

// Along-track distance between consecutive vehicle centres, measured by walking the route.
float TrackGap(const Locomotive& loco, size_t i) {
  float ahead = i == 0 ? const_cast<Locomotive&>(loco).splineFollower()->distance
                       : loco.connectedWagons[i - 1]->follower()->distance;
  return ahead - loco.connectedWagons[i]->follower()->distance;
}

class CurvedPlacement : public RailTest {
 protected:
  // Straight, then a 90 degree curve of radius 150 in a second spline, then straight again.
  Route* CurvedRoute() {
    std::vector<Vector3> curve;
    for (int i = 0; i <= 6; ++i) {
      float a = Mathf::PI / 2 * i / 6;
      curve.push_back({150 - 150 * std::cos(a), 0, 300 + 150 * std::sin(a)});
    }
    return MakeRoute({MakeSpline({{0, 0, 0}, {0, 0, 150}, {0, 0, 300}}), MakeSpline(curve),
                      MakeSpline({{150, 0, 450}, {400, 0, 450}, {900, 0, 450}})});
  }
};

TEST_F(CurvedPlacement, WagonsKeepSpacingThroughACurveAndAcrossAJoint) {
  auto* route = CurvedRoute();
  auto* loco = MakeLoco(18);
  loco->AddWagons(MakeWagons(6, 22, 1.5f));
  auto* mgr = MakeManager({route});
  mgr->positionAlongRails = 0.0f;
  mgr->ApplyRoute(loco, 0, true);
  loco->splineFollower()->SetDistance(200);
  loco->CalculateWagonPositions();
  loco->inertiaDecelerationRate = 0;
  loco->speed = 72;  // 20 m/s: the rake runs through the curve and over both joints
  float expectedFirst = 9 + 1.5f + 11;
  float expectedNext = 11 + 1.5f + 11;
  float maxChordError = 0;
  for (int frame = 0; frame < 1000 && loco->speed > 0; ++frame) {
    Step();
    for (size_t i = 0; i < loco->connectedWagons.size(); ++i) {
      ASSERT_NEAR(TrackGap(*loco, i), i == 0 ? expectedFirst : expectedNext, 1e-2) << "frame " << frame;
      // On the rails: every centre lies on the track curve.
      auto* f = loco->connectedWagons[i]->follower();
      float off = Vector3::Distance(f->transform()->position(), route->GetPoint(f->distance));
      maxChordError = std::max(maxChordError, off);
    }
  }
  EXPECT_LT(maxChordError, 1e-3);
  // The train made it past the curve onto the last straight.
  EXPECT_GT(loco->transform()->position().x, 200);
  // A straight-line gap in the curve is shorter than along the track, but only a little.
  EXPECT_GT(route->length(), 900);
}

// The train places all its vehicles in one pass; each must stand exactly where its own
// follower puts it, through curves and joints, forward and in reverse, with vehicles of
// different lengths and after a wagon in the middle has gone.
TEST_F(CurvedPlacement, EveryVehicleStandsWhereItsOwnFollowerPutsIt) {
  auto* route = CurvedRoute();
  auto* loco = MakeLoco(18);
  auto wagons = MakeWagons(5, 22, 1.5f);
  for (size_t i = 0; i < wagons.size(); ++i) wagons[i]->GetComponent<Wagon>()->length = 12.0f + 4.0f * i;
  loco->AddWagons(wagons);
  auto* mgr = MakeManager({route});
  mgr->positionAlongRails = 0.0f;
  mgr->ApplyRoute(loco, 0, true);
  loco->splineFollower()->SetDistance(330);  // in the curve, the rake across the joint behind
  loco->CalculateWagonPositions();
  loco->inertiaDecelerationRate = 0;

  auto expectInPlace = [&](const char* phase, int frame) {
    std::vector<SplineFollower*> vehicles{loco->splineFollower()};
    for (auto& w : loco->connectedWagons) vehicles.push_back(w->follower());
    for (size_t v = 0; v < vehicles.size(); ++v) {
      Transform* t = vehicles[v]->transform();
      const Vector3 pos = t->position();
      const Quaternion rot = t->rotation();
      vehicles[v]->Place();
      ASSERT_EQ(pos, t->position()) << phase << " frame " << frame << " vehicle " << v;
      ASSERT_EQ(rot, t->rotation()) << phase << " frame " << frame << " vehicle " << v;
    }
  };
  struct Leg {
    const char* name;
    float speed;
    int frames;
  };
  for (const Leg& leg : {Leg{"forward", 72, 40}, Leg{"reverse", -54, 30}}) {
    loco->speed = leg.speed;
    for (int frame = 0; frame < leg.frames; ++frame) {
      Step();
      expectInPlace(leg.name, frame);
      if (frame == 10 && loco->connectedWagonCount() == 5) engine::Destroy(wagons[2]);
    }
  }
  EXPECT_EQ(loco->connectedWagonCount(), 4);
  EXPECT_GT(loco->transform()->position().x, 1);  // still in the curve
}

// A batch of look-ups carries the piece it found from one distance to the next; whatever
// order the distances come in, each must find what a look-up of its own finds.
TEST_F(CurvedPlacement, BatchedPointsMatchSingleLookUps) {
  auto* route = CurvedRoute();
  const float len = route->length();
  struct Case {
    const char* name;
    std::vector<float> distances;
  };
  const Case cases[] = {
      {"a rake backwards over both joints", {470, 458, 446, 434, 322, 310, 298, 286, 274}},
      {"forwards", {10, 299.99f, 300, 300.01f, 535, 536}},
      {"jumping about", {800, 5, 700, 301, 0, len}},
      {"beyond both ends", {-30, len + 40, -0.5f, len, len + 1}},
  };
  for (const Case& c : cases) {
    std::vector<Vector3> batch(c.distances.size());
    route->GetPoints(c.distances.data(), batch.data(), static_cast<int>(batch.size()));
    for (size_t i = 0; i < batch.size(); ++i)
      EXPECT_EQ(batch[i], route->GetPoint(c.distances[i])) << c.name << ": " << c.distances[i] << " m";
  }
}

}  // namespace
