// Collider shapes, sphere overlap and ray queries, and trigger enter/stay/exit.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Builds colliders on fresh game objects and compares what the physics engine reports with answers
// worked out by hand. Box and Sphere place an object, attach a collider and return it, so a test
// can go on to adjust it. Query tests then ask Physics directly, without a Step. Trigger tests use
// a derived fixture with one volume and one solid mover, each carrying a Recorder. They move the
// mover, call Step so events are raised, and compare the logs in order.
class PhysicsTest : public testing_support::EngineTest {
  // Public: table rows build their shapes through it.
 public:
  BoxCollider* Box(Vector3 pos, Vector3 size, int layer = 0, bool trigger = false, Vector3 euler = {}) {
    auto* go = GameObject::Create("Box");
    go->layer = layer;
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  SphereCollider* Sphere(Vector3 pos, float r, int layer = 0, bool trigger = false) {
    auto* go = GameObject::Create("Sphere");
    go->layer = layer;
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = r;
    c->isTrigger = trigger;
    return c;
  }
};

TEST_F(PhysicsTest, ShapesOverlapByTheirTrueVolumes) {
  struct Case {
    const char* name;
    bool expected;
    std::function<std::pair<Collider*, Collider*>(PhysicsTest&)> make;
  };
  // Sizes are full edge lengths, so a box of size 2 at x = 0 ends at x = 1. In the touching row
  // the second box starts exactly there, and a shared face counts as overlap.
  const Case cases[] = {
      {"boxes apart", false, [](PhysicsTest& t) { return std::pair<Collider*, Collider*>{t.Box({0, 0, 0}, {2, 2, 2}), t.Box({3, 0, 0}, {2, 2, 2})}; }},
      {"boxes touching", true, [](PhysicsTest& t) { return std::pair<Collider*, Collider*>{t.Box({0, 0, 0}, {2, 2, 2}), t.Box({2, 0, 0}, {2, 2, 2})}; }},
      // Bounding boxes overlap, the rotated volumes do not (separated along a diagonal).
      {"rotated boxes with overlapping bounds", false, [](PhysicsTest& t) {
         // Turned by 45 degrees, each box reaches 1.41 along x, past the 0.19 where the other's
         // bounds begin. Along the diagonal the centres are 2.26 apart, more than the two half
         // widths of 1 + 1.
         return std::pair<Collider*, Collider*>{t.Box({0, 0, 0}, {2, 2, 2}, 0, false, {0, 45, 0}),
                                                t.Box({1.6f, 0, 1.6f}, {2, 2, 2}, 0, false, {0, 45, 0})};
       }},
      {"rotated box corner reaching in", true, [](PhysicsTest& t) {
         // The turned corner reaches x = 1.41 and the straight box starts at 1.3.
         return std::pair<Collider*, Collider*>{t.Box({0, 0, 0}, {2, 2, 2}, 0, false, {0, 45, 0}), t.Box({2.3f, 0, 0}, {2, 2, 2})};
       }},
      {"sphere near a box corner but outside", false, [](PhysicsTest& t) {
         // The nearest box point is the edge at (1, 1), 0.8 away on both axes. That makes 1.13,
         // more than the radius, although the sphere's bounds do cut into the box.
         return std::pair<Collider*, Collider*>{t.Sphere({1.8f, 1.8f, 0}, 1), t.Box({0, 0, 0}, {2, 2, 2})};
       }},
      {"sphere on a box face", true, [](PhysicsTest& t) { return std::pair<Collider*, Collider*>{t.Sphere({1.9f, 0, 0}, 1), t.Box({0, 0, 0}, {2, 2, 2})}; }},
      {"spheres apart", false, [](PhysicsTest& t) { return std::pair<Collider*, Collider*>{t.Sphere({0, 0, 0}, 1), t.Sphere({2.1f, 0, 0}, 1)}; }},
      {"spheres overlapping", true, [](PhysicsTest& t) { return std::pair<Collider*, Collider*>{t.Sphere({0, 0, 0}, 1), t.Sphere({1.9f, 0, 0}, 1)}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [a, b] = c.make(*this);
    // Asked both ways round, because the answer must not depend on which shape is the caller.
    // Shapes left by earlier rows do not matter, as only these two are compared.
    EXPECT_EQ(a->Overlaps(*b), c.expected);
    EXPECT_EQ(b->Overlaps(*a), c.expected);
  }
}

TEST_F(PhysicsTest, ScaleAndCentreMoveTheVolume) {
  auto* box = Box({10, 0, 0}, {1, 1, 1});
  box->transform()->SetLocalScale({4, 1, 1});
  box->center = {0.5f, 0, 0};  // local: scaled to 2 m
  EXPECT_EQ(box->worldCenter(), Vector3(12, 0, 0));
  // The world centre is 10 + 0.5 * 4 = 12 and the scaled half width is 2, so the nearest face lies
  // at x = 14.
  EXPECT_EQ(box->ClosestPoint({20, 0, 0}), Vector3(14, 0, 0));
  auto* s = Sphere({0, 0, 0}, 1);
  // A sphere stays a sphere under uneven scale and takes the largest axis. The largest is put in
  // the middle so that using just the first or last axis would fail.
  s->transform()->SetLocalScale({1, 3, 2});
  EXPECT_FLOAT_EQ(s->worldRadius(), 3);
}

TEST_F(PhysicsTest, OverlapSphereFiltersByLayerAndTriggers) {
  auto* ground = Box({0, 0, 0}, {10, 1, 10}, 0);
  auto* scenery = Box({1, 0, 0}, {1, 1, 1}, 8);
  auto* volume = Box({-1, 0, 0}, {1, 1, 1}, 8, true);
  Box({50, 0, 0}, {1, 1, 1}, 8);  // far away
  std::array<Collider*, 8> buf{};

  int n = Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, buf, Physics::AllLayers, QueryTriggerInteraction::Collide);
  // Results are compared as a list, so their order, here that of creation, is part of the check.
  EXPECT_EQ(std::vector<Collider*>(buf.begin(), buf.begin() + n), (std::vector<Collider*>{ground, scenery, volume}));
  n = Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, buf, 1 << 8, QueryTriggerInteraction::Collide);
  EXPECT_EQ(std::vector<Collider*>(buf.begin(), buf.begin() + n), (std::vector<Collider*>{scenery, volume}));
  n = Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, buf, 1 << 8, QueryTriggerInteraction::Ignore);
  EXPECT_EQ(std::vector<Collider*>(buf.begin(), buf.begin() + n), (std::vector<Collider*>{scenery}));
  // Without an explicit trigger argument the query follows this global setting. It is switched
  // back below, which also shows the volume being found again.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, 1 << 8).size(), 1u);
  Physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, 1 << 8).size(), 2u);

  // A buffer smaller than the result is filled and no more.
  std::array<Collider*, 2> small{};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, small), 2);
  // Disabled colliders and inactive objects are not there.
  scenery->SetEnabled(false);
  volume->gameObject()->SetActive(false);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2), (std::vector<Collider*>{ground}));
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithItsFaceNormal) {
  // The farther box is created first, so returning the first collider found would fail.
  auto* far = Box({0, 0, 20}, {2, 2, 2});
  auto* near = Box({0, 0, 10}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, near);
  // The near face is at 10 - 1 = 9, which is also why a limit of 8.9 finds nothing below.
  EXPECT_NEAR(hit.distance, 9, 1e-4);
  EXPECT_NEAR(hit.point.z, 9, 1e-4);
  EXPECT_NEAR(hit.normal.z, -1, 1e-5);
  EXPECT_EQ(hit.transform(), near->transform());
  // The direction is five units long but serves only as a direction: both boxes are hit, nearest
  // first.
  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 5});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].collider, far);
  // Beyond the maximum distance, or behind the origin: nothing.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
  // A zero vector points nowhere and must count as a miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(PhysicsTest, RaycastFilters) {
  struct Case {
    const char* name;
    int layerMask;
    QueryTriggerInteraction query;
    const char* expected;  // name of the object hit, "" for none
  };
  // The three boxes stand in one line along the ray, so the name that is hit shows which nearer
  // ones the filters removed.
  auto* trig = Box({0, 0, 5}, {2, 2, 2}, 0, true);
  trig->gameObject()->name = "Trigger";
  auto* hidden = Box({0, 0, 10}, {2, 2, 2}, Physics::IgnoreRaycastLayer);
  hidden->gameObject()->name = "Hidden";
  auto* wall = Box({0, 0, 15}, {2, 2, 2}, 9);
  wall->gameObject()->name = "Wall";
  const Case cases[] = {
      {"default: triggers hit, the ignore layer skipped", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Trigger"},
      {"triggers ignored", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Wall"},
      {"all layers", Physics::AllLayers, QueryTriggerInteraction::Ignore, "Hidden"},
      {"mask without the wall's layer", 1 << 0, QueryTriggerInteraction::Ignore, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.layerMask, c.query);
    // The collider is read only after a hit; a miss compares as an empty name.
    EXPECT_EQ(got ? hit.collider->gameObject()->name : std::string(), c.expected);
  }
}

TEST_F(PhysicsTest, RayStartingInsideHitsAtDistanceZero) {
  // The 30 degree turn matters: a normal taken from a face would not come out as exactly (-1, 0,
  // 0). From inside, the expected normal is the reversed ray direction.
  auto* box = Box({0, 0, 0}, {4, 4, 4}, 0, false, {0, 30, 0});
  auto* ball = Sphere({20, 0, 0}, 2);
  for (auto [origin, target] : {std::pair<Vector3, Collider*>{{0.5f, 0, 0}, box}, {{20.5f, 0, 0}, ball}}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, target);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.point, origin);
    EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
  }
}

TEST_F(PhysicsTest, RaycastHitsRotatedBoxAndSphereSurfaces) {
  Box({0, 0, 10}, {2, 2, 2}, 0, false, {0, 45, 0});  // a corner points at the origin
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Half the diagonal of a 2 by 2 square is 1.41, so the corner is met at about 8.59 instead of 9.
  EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4);
  Sphere({0, 5, 0}, 1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
  EXPECT_NEAR(hit.distance, 4, 1e-4);
  EXPECT_NEAR(hit.normal.y, -1, 1e-5);
}

TEST_F(PhysicsTest, LayerNames) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Track"), -1);
  LayerMask::SetLayerName(8, "Track");
  // Layers are bits of an int mask, so 40 is out of range: the name is dropped and reads back as
  // empty.
  LayerMask::SetLayerName(40, "Nowhere");
  EXPECT_EQ(LayerMask::LayerToName(8), "Track");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // An unknown name adds no bit, leaving 256 | 32 = 288.
  EXPECT_EQ(LayerMask::GetMask({"Track", "UI", "Unknown"}), (1 << 8) | (1 << 5));
}

// Records trigger calls as "Enter Other", "Stay Other", "Exit Other".
class Recorder : public Component {
 public:
  std::vector<std::string> log;
  std::function<void(Collider*)> onEnter;
  void OnTriggerEnter(Collider* c) override {
    // Logged before the hook runs, since the hook may destroy the object whose name is read here.
    log.push_back("Enter " + c->gameObject()->name);
    if (onEnter) onEnter(c);
  }
  void OnTriggerStay(Collider* c) override { log.push_back("Stay " + c->gameObject()->name); }
  void OnTriggerExit(Collider* c) override { log.push_back("Exit " + c->gameObject()->name); }
};

class Triggers : public PhysicsTest {
 public:
  // Also called by hand to start a fresh round. It overwrites all four pointers, so the caller
  // must keep hold of the old objects to destroy them.
  void SetUp() override {
    volume = Box({0, 0, 0}, {2, 2, 2}, 0, true);
    volume->gameObject()->name = "Volume";
    volumeLog = volume->gameObject()->AddComponent<Recorder>();
    mover = Box({10, 0, 0}, {1, 1, 1});
    mover->gameObject()->name = "Mover";
    moverLog = mover->gameObject()->AddComponent<Recorder>();
  }
  // Sets the position outright, then steps. The volume's half width is 1 and the mover's 0.5, so
  // they overlap up to x = 1.5.
  void MoveTo(float x) {
    mover->transform()->SetPosition({x, 0, 0});
    Step();
  }
  BoxCollider* volume;
  BoxCollider* mover;
  Recorder* volumeLog;
  Recorder* moverLog;
};

TEST_F(Triggers, EnterStayExitOnBothObjects) {
  MoveTo(0);
  MoveTo(0.2f);
  MoveTo(10);
  // Moving from outside to outside must add nothing after the Exit.
  MoveTo(11);
  std::vector<std::string> v = {"Enter Mover", "Stay Mover", "Exit Mover"};
  std::vector<std::string> m = {"Enter Volume", "Stay Volume", "Exit Volume"};
  EXPECT_EQ(volumeLog->log, v);
  EXPECT_EQ(moverLog->log, m);
}

TEST_F(Triggers, TwoSolidCollidersRaiseNothing) {
  volume->isTrigger = false;
  MoveTo(0);
  MoveTo(10);
  EXPECT_TRUE(volumeLog->log.empty());
}

TEST_F(Triggers, DisabledComponentGetsNoCalls) {
  // Only the recorder is off; the volume's collider still works, so the mover hears its Enter.
  volumeLog->SetEnabled(false);
  MoveTo(0);
  EXPECT_TRUE(volumeLog->log.empty());
  EXPECT_EQ(moverLog->log, std::vector<std::string>{"Enter Volume"});
}

TEST_F(Triggers, ColliderSwitchedOffInsideEndsWithoutExit) {
  struct Case {
    const char* name;
    std::function<void(Triggers&)> end;
  };
  const Case cases[] = {
      {"collider disabled", [](Triggers& t) { t.mover->SetEnabled(false); }},
      {"object deactivated", [](Triggers& t) { t.mover->gameObject()->SetActive(false); }},
      {"object destroyed", [](Triggers& t) { Destroy(t.mover->gameObject()); }},
  };
  Ref<GameObject> lastVolume = volume->gameObject(), lastMover = mover->gameObject();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous pair is removed and a step passes before SetUp builds another in the same
    // place, so old colliders cannot add to the new logs.
    Destroy(lastVolume);
    Destroy(lastMover);
    Step();
    SetUp();
    lastVolume = volume->gameObject();
    lastMover = mover->gameObject();
    MoveTo(0);
    c.end(*this);
    // Several steps, so that a late Exit or a continued Stay would show up.
    Step(3);
    EXPECT_EQ(volumeLog->log, std::vector<std::string>{"Enter Mover"});
  }
}

TEST_F(Triggers, OverlappingVolumesIgnoreEachOther) {
  auto* other = Box({0.5f, 0, 0}, {2, 2, 2}, 0, true);
  auto* otherLog = other->gameObject()->AddComponent<Recorder>();
  // The volumes share x from -0.5 to 1, and two steps would be enough for an Enter and a Stay.
  Step(2);
  EXPECT_TRUE(volumeLog->log.empty());
  EXPECT_TRUE(otherLog->log.empty());
  MoveTo(0);
  EXPECT_EQ(otherLog->log, std::vector<std::string>{"Enter Mover"});
}

TEST_F(Triggers, ReenablingInsideEntersAgain) {
  MoveTo(0);
  // Switching off drops the pair silently, so the return is a second Enter with neither an Exit
  // nor a Stay between.
  mover->SetEnabled(false);
  Step();
  mover->SetEnabled(true);
  Step();
  EXPECT_EQ(volumeLog->log, (std::vector<std::string>{"Enter Mover", "Enter Mover"}));
}

TEST_F(Triggers, HandlerMayDestroyTheOtherObject) {
  // Destroys the mover while its Enter is being delivered. Only the volume's log is read
  // afterwards, because the mover's recorder goes with its object.
  volumeLog->onEnter = [](Collider* c) { Destroy(c->gameObject()); };
  MoveTo(0);
  Step(2);
  EXPECT_EQ(volumeLog->log, std::vector<std::string>{"Enter Mover"});
}

TEST_F(Triggers, NoStepsWhileTimeIsStopped) {
  Time::SetTimeScale(0);
  // At time scale 0 a Step call raises no events even though the boxes overlap. Once time runs
  // again the pair is new, so it starts with Enter.
  MoveTo(0);
  MoveTo(0.1f);
  EXPECT_TRUE(volumeLog->log.empty());
  Time::SetTimeScale(1);
  Step();
  EXPECT_EQ(volumeLog->log, std::vector<std::string>{"Enter Mover"});
}

}  // namespace
