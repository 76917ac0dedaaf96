// Meshes drawn off-screen: faces in depth order across objects, back faces culled (mirrored
// objects included), material slots, and a held frame kept as it was.
#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

bool IsRed(Color32 p) { return p.r > 150 && p.g < 90 && p.b < 90; }
bool IsBlue(Color32 p) { return p.b > 200 && p.r < 40 && p.g < 40; }

// A 2 x 2 m square in the XY plane facing -Z (toward a camera at the origin), as two
// triangles in slots 0 (left) and 1 (right); `flipped` winds it to face +Z instead.
std::shared_ptr<Mesh> Square(bool flipped = false) {
  auto m = std::make_shared<Mesh>("Square");
  m->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  if (flipped) {
    m->SetTriangles({0, 2, 1}, 0);
    m->SetTriangles({0, 3, 2}, 1);
  } else {
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({0, 2, 3}, 1);
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Material> Paint(const char* name, Color c) {
  auto m = Material::Create(name);
  m->SetColor(c);
  return m;
}

class MeshDraw : public DesktopTest {
 protected:
  GameObject* Place(const char* name, Vector3 pos, Vector3 scale, std::shared_ptr<const Mesh> mesh,
                    std::vector<std::shared_ptr<Material>> materials) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = std::move(materials);
    return go;
  }
};

// The near square is made first, so only depth puts it in front of the far one.
TEST_F(MeshDraw, NearerFacesCoverFartherOnesWhateverTheOrderMade) {
  MakeCamera(Color::black());
  auto blue = Paint("Blue", Color::blue()), red = Paint("Red", Color::red());
  Place("Near", {0, 0, 5}, Vector3::one(), Square(), {blue});
  Place("Far", {0, 0, 8}, {3, 3, 3}, Square(), {red});
  Step();
  auto f = Frame();
  ASSERT_TRUE(f);
  EXPECT_TRUE(IsBlue(f->GetPixel(160, 90)));
  EXPECT_TRUE(IsRed(f->GetPixel(160, 50))) << "the far square shows above the near one";
}

TEST_F(MeshDraw, FacesTurnedAwayAreCulledAndMirroringKeepsTheFront) {
  struct Case {
    const char* name;
    bool flipped;
    Vector3 scale;
    bool seen;
  } cases[] = {
      {"facing the camera", false, {1, 1, 1}, true},
      {"facing away", true, {1, 1, 1}, false},
      {"facing the camera, mirrored in x", false, {-1, 1, 1}, true},
      {"facing away, mirrored in x", true, {-1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCamera(Color::black());
    GameObject* go = Place("Square", {0, 0, 5}, c.scale, Square(c.flipped), {Paint("Red", Color::red())});
    Step();
    auto f = Frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(IsRed(f->GetPixel(160, 90)), c.seen);
    Destroy(go);
    for (Camera* cam : Camera::allCameras()) Destroy(cam->gameObject());
    Step();
  }
}

// Slot i draws in material i; a renderer with fewer materials draws the rest in its last.
TEST_F(MeshDraw, EachSlotDrawsInItsMaterial) {
  MakeCamera(Color::black());
  auto red = Paint("Red", Color::red()), blue = Paint("Blue", Color::blue());
  Place("Two", {-1.2f, 0, 5}, Vector3::one(), Square(), {red, blue});
  Place("One", {1.2f, 0, 5}, Vector3::one(), Square(), {blue});
  Step();
  auto f = Frame();
  ASSERT_TRUE(f);
  // The left square spans about pixels 94..156; its upper-left triangle is slot 0.
  EXPECT_TRUE(IsRed(f->GetPixel(105, 75)));
  EXPECT_TRUE(IsBlue(f->GetPixel(145, 105)));
  EXPECT_TRUE(IsBlue(f->GetPixel(175, 75)));
  EXPECT_TRUE(IsBlue(f->GetPixel(210, 105)));
}

// The target refills its last frame only when nobody holds it.
TEST_F(MeshDraw, AHeldFrameIsNotDrawnOver) {
  MakeCamera(Color::black());
  GameObject* go = Place("Square", {0, 0, 5}, Vector3::one(), Square(), {Paint("Red", Color::red())});
  Step();
  auto first = Frame();
  ASSERT_TRUE(first);
  ASSERT_TRUE(IsRed(first->GetPixel(160, 90)));
  go->SetActive(false);
  Step();
  auto second = Frame();
  ASSERT_TRUE(second);
  EXPECT_FALSE(IsRed(second->GetPixel(160, 90)));
  EXPECT_TRUE(IsRed(first->GetPixel(160, 90))) << "the first frame was drawn over";
}

}  // namespace
