/*
 * Checks how transforms convert between local and world space, how references empty when their
 * object is destroyed, and how changes are reported. Small hierarchies are built, one object is
 * moved, and the result is read back in the other space. Changes are observed in two ways: a watch
 * is called on a notice, while a stamp is taken first and handed to ChangedSince later. The stamp
 * must therefore be read after the objects are built and before the set under test, or building
 * them would count as the change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "TestEngine.h"
#include "engine/core/GameObject.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Compares one axis at a time with non-fatal checks, so a single failure still shows all three
// differences.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// Angles come back wrapped by whole turns: -90 reads as 270, -20 as 340 and 370 as 10. The case
// with three non-zero angles also holds Euler and eulerAngles to the same axis order.
TEST(Rotation, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  for (auto c : {Case{{0, 90, 0}, {0, 90, 0}}, Case{{0, -90, 0}, {0, 270, 0}}, Case{{30, 45, 10}, {30, 45, 10}},
                 Case{{-20, 370, 0}, {340, 10, 0}}, Case{{0, 0, 180}, {0, 0, 180}}}) {
    // The tolerance is in degrees here, wider than the default used for positions.
    ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 0.05f);
  }
  // Yaw of 90 turns forward (+Z) to +X.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST_F(EngineTest, ChildFollowsParentInWorldSpace) {
  auto* parent = GameObject::Create("Loco");
  auto* child = GameObject::Create("Cab", parent->transform());
  child->transform()->SetLocalPosition({0, 2, 5});
  parent->transform()->SetPosition({100, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  // The parent's yaw of 90 turns the child's local +Z offset of 5 into +X, giving 100 + 5 = 105;
  // the height of 2 is untouched.
  ExpectNear(child->transform()->position(), {105, 2, 0});
  child->transform()->SetPosition({100, 0, 10});
  // The child now stands 10 along world +Z from the parent. After the yaw the parent's own +X
  // points to world -Z, so that offset reads as -10 on local x.
  ExpectNear(child->transform()->localPosition(), {-10, 0, 0});
  EXPECT_EQ(parent->transform()->Find("Cab"), child->transform());
  EXPECT_EQ(child->transform()->path(), "Loco/Cab");
}

TEST_F(EngineTest, ReparentingKeepsWorldPositionWhenAsked) {
  auto* a = GameObject::Create("A");
  a->transform()->SetPosition({10, 0, 0});
  auto* b = GameObject::Create("B");
  b->transform()->SetPosition({3, 0, 0});
  // Without a second argument the world position is kept and the local one is recomputed: 3 - 10 =
  // -7. Passing false, as for c below, keeps the local value instead, so the world position
  // becomes 10 + 1 = 11.
  b->transform()->SetParent(a->transform());
  ExpectNear(b->transform()->position(), {3, 0, 0});
  ExpectNear(b->transform()->localPosition(), {-7, 0, 0});
  auto* c = GameObject::Create("C");
  c->transform()->SetLocalPosition({1, 0, 0});
  c->transform()->SetParent(a->transform(), false);
  ExpectNear(c->transform()->position(), {11, 0, 0});
}

TEST_F(EngineTest, DestroyedRefReadsEmptyAndFindSkipsIt) {
  auto* go = GameObject::Create("Gone");
  Ref<GameObject> r = go;
  Ref<Transform> t = go->transform();
  Destroy(go);
  // References and lookup must already miss the object here, before a frame has run; the check
  // after Step shows that finishing the frame does not bring it back.
  EXPECT_FALSE(r);
  EXPECT_FALSE(t);
  EXPECT_EQ(GameObject::Find("Gone"), nullptr);
  Step();
  EXPECT_FALSE(r);
}

// Caches of world-space values trust ChangedSince: a set that changes a value must be seen, on
// the transform and below it, and setting the value already held is no change.
// A placed vehicle's colliders are remade on every notice, so placing it is one notice, and it
// lands exactly where setting the position and then the rotation would put it.
TEST_F(EngineTest, PositionAndRotationTogetherAreOneChange) {
  // Tilt and uneven scale on the parent make the world-to-local conversion matter; the twin, set
  // in two calls, gives the expected result.
  auto* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 2, -3});
  parent->transform()->SetEulerAngles({0, 45, 10});
  parent->transform()->SetLocalScale({2, 1, 1});
  auto* go = GameObject::Create("Placed", parent->transform());
  auto* twin = GameObject::Create("Twin", parent->transform());
  int notices = 0;
  // The watch holds a pointer to a local variable, so it has to be removed before this function
  // returns. The pointer and number given here are what RemoveWatch is called with.
  go->transform()->AddWatch({[](void* n, int) { ++*static_cast<int*>(n); }, &notices, 0});
  const Vector3 p{7, 0, 1};
  const Quaternion q = Quaternion::Euler(5, 90, 0);

  go->transform()->SetPositionAndRotation(p, q);
  twin->transform()->SetPosition(p);
  twin->transform()->SetRotation(q);
  EXPECT_EQ(notices, 1);
  // Exact equality, not nearness: the combined call has to give the same local values as the two
  // separate ones.
  EXPECT_EQ(go->transform()->localPosition(), twin->transform()->localPosition());
  EXPECT_EQ(go->transform()->localRotation(), twin->transform()->localRotation());

  go->transform()->SetPositionAndRotation(p, q);
  EXPECT_EQ(notices, 1) << "placed where it stands";
  go->transform()->SetPositionAndRotation(p, Quaternion::Euler(5, 91, 0));
  EXPECT_EQ(notices, 2) << "a turn alone";
  go->transform()->RemoveWatch(&notices, 0);
}

TEST_F(EngineTest, ChangeStampsSeeRealChangesOnly) {
  struct Case {
    const char* name;
    std::function<void(Transform&)> set;
  };
  const Case cases[] = {
      {"local position", [](Transform& t) { t.SetLocalPosition({1, 2, 3}); }},
      {"world position", [](Transform& t) { t.SetPosition({4, 5, 6}); }},
      {"local rotation", [](Transform& t) { t.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
      {"world rotation", [](Transform& t) { t.SetRotation(Quaternion::Euler(10, 0, 0)); }},
      {"local euler angles", [](Transform& t) { t.SetLocalEulerAngles({0, 0, 45}); }},
      {"local scale", [](Transform& t) { t.SetLocalScale({2, 2, 2}); }},
      {"position and rotation", [](Transform& t) { t.SetPositionAndRotation({7, 0, 1}, Quaternion::Euler(0, 90, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 45, 0});
    auto* go = GameObject::Create("Moved", parent->transform());
    auto* child = GameObject::Create("Child", go->transform());
    // Taken after the three objects are built, so only the setter can make ChangedSince true. The
    // change must reach the child below but not the parent above.
    std::uint64_t before = Transform::CurrentStamp();
    c.set(*go->transform());
    EXPECT_TRUE(go->transform()->ChangedSince(before));
    EXPECT_TRUE(child->transform()->ChangedSince(before));
    EXPECT_FALSE(parent->transform()->ChangedSince(before));
    std::uint64_t after = Transform::CurrentStamp();
    c.set(*go->transform());
    EXPECT_FALSE(go->transform()->ChangedSince(after)) << "the same value again";
  }
  // Reparenting is always a change.
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B");
  std::uint64_t before = Transform::CurrentStamp();
  // Neither object has been moved and the world position is kept, so the new parent alone has to
  // raise the stamp.
  b->transform()->SetParent(a->transform());
  EXPECT_TRUE(b->transform()->ChangedSince(before));
}
