// Meshes hold only triangles a drawer can read safely, grouped by material slot.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// Checks on a four-vertex square that SetTriangles takes whole triangles with valid indices and
// slots, and that a refused call leaves the mesh as it was. Slot counts and recalculated bounds
// are checked on the same shape.
Mesh Square() {
  Mesh m("Square");
  m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  return m;
}

TEST(Mesh, SetTrianglesRefusesListsADrawerCouldReadPastTheEndWith) {
  struct Case {
    const char* name;
    std::vector<int> triangles;
    int submesh;
    bool accepted;
  } cases[] = {
      {"two triangles", {0, 1, 2, 0, 2, 3}, 0, true},
      {"into a later slot", {0, 1, 2}, 2, true},
      {"not whole triangles", {0, 1, 2, 3}, 0, false},
      {"a vertex past the end", {0, 1, 4}, 0, false},
      {"a negative index", {0, -1, 2}, 0, false},
      {"a negative slot", {0, 1, 2}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = Square();
    // Fills slot 0 first, so that a refused list has something it could wrongly overwrite.
    ASSERT_TRUE(m.SetTriangles({0, 2, 3}, 0));
    EXPECT_EQ(m.SetTriangles(c.triangles, c.submesh), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(m.GetTriangles(c.submesh), c.triangles);
      // Slots run up to the highest one used: a list in slot 2 gives three.
      EXPECT_EQ(m.subMeshCount(), std::max(1, c.submesh + 1));
    } else {
      EXPECT_EQ(m.GetTriangles(0), (std::vector<int>{0, 2, 3})) << "a refused list changes nothing";
      EXPECT_EQ(m.subMeshCount(), 1);
    }
  }
}

TEST(Mesh, SlotsBetweenAreEmptyAndBoundsFollowTheVertices) {
  Mesh m = Square();
  ASSERT_TRUE(m.SetTriangles({0, 1, 2}, 2));
  EXPECT_TRUE(m.GetTriangles(1).empty());
  // Reading a slot that does not exist gives an empty list.
  EXPECT_TRUE(m.GetTriangles(7).empty());
  EXPECT_EQ(m.triangleCount(), 1);
  m.vertices.push_back({-3, 2, 4});
  m.RecalculateBounds();
  // With the new vertex x runs from -3 to 1, so the centre is -1 and the size 4, though no
  // triangle uses it.
  EXPECT_EQ(m.boundsCentre(), (Vector3{-1, 1, 2}));
  EXPECT_EQ(m.boundsSize(), (Vector3{4, 2, 4}));
}

}  // namespace
