#include "game/scenes/routes/Models.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <map>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

using namespace engine;

namespace game::routes::models {

namespace {

constexpr int kSlotBody = 0, kSlotSecond = 1, kSlotGlass = 2;

// A 5 x 7 dot font for the boards: capitals, digits and a little punctuation; a row is five
// bits, the highest the leftmost dot. Anything else is drawn as a space.
struct Glyph {
  char c;
  std::uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'.', {0, 0, 0, 0, 0, 12, 12}},      {'\'', {4, 4, 8, 0, 0, 0, 0}},
};

// Builds a mesh from convex faces. Each face is turned so that its front looks away from a
// point inside the solid it bounds, so no face is ever wound the wrong way by hand.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>(std::move(name))) {}

  void Face(std::vector<Vector3> corners, int slot, Vector3 inside) {
    if (corners.size() < 3) return;
    Vector3 n = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]).normalized();
    Vector3 c;
    for (const Vector3& p : corners) c += p;
    c = c / static_cast<float>(corners.size());
    if (Vector3::Dot(n, c - inside) < 0) {
      std::reverse(corners.begin(), corners.end());
      n = -n;
    }
    int first = static_cast<int>(mesh_->vertices.size());
    static const Vector2 kUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (size_t i = 0; i < corners.size(); ++i) {
      mesh_->vertices.push_back(corners[i]);
      mesh_->normals.push_back(n);
      mesh_->uv.push_back(corners.size() == 4 ? kUv[i] : Vector2{0.5f, 0.5f});
    }
    auto& tris = Slot(slot);
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) tris.insert(tris.end(), {first, first + i, first + i + 1});
  }

  // A face with its own texture coordinates (one per corner; kept with their corners when the
  // face is turned round).
  void FaceUv(std::vector<Vector3> corners, std::vector<Vector2> uv, int slot, Vector3 inside) {
    Vector3 n = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]).normalized();
    Vector3 c;
    for (const Vector3& p : corners) c += p;
    c = c / static_cast<float>(corners.size());
    if (Vector3::Dot(n, c - inside) < 0) {
      std::reverse(corners.begin(), corners.end());
      std::reverse(uv.begin(), uv.end());
      n = -n;
    }
    int first = static_cast<int>(mesh_->vertices.size());
    for (size_t i = 0; i < corners.size(); ++i) {
      mesh_->vertices.push_back(corners[i]);
      mesh_->normals.push_back(n);
      mesh_->uv.push_back(uv[i]);
    }
    auto& tris = Slot(slot);
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) tris.insert(tris.end(), {first, first + i, first + i + 1});
  }

  // A solid of eight corners: the bottom four, then the top four, each going round the same way.
  void Block(const std::array<Vector3, 8>& k, int slot, int topSlot = -1) {
    Vector3 inside;
    for (const Vector3& p : k) inside += p;
    inside = inside / 8.0f;
    Face({k[0], k[1], k[2], k[3]}, slot, inside);
    Face({k[4], k[5], k[6], k[7]}, topSlot < 0 ? slot : topSlot, inside);
    for (int i = 0; i < 4; ++i) {
      int j = (i + 1) % 4;
      Face({k[i], k[j], k[j + 4], k[i + 4]}, slot, inside);
    }
  }
  void Box(Vector3 lo, Vector3 hi, int slot, int topSlot = -1) {
    Block({Vector3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
           {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
          slot, topSlot);
  }
  // A prism of `sides` around an axis from `a` to `b` of `radius` (wheels, tanks, stacks).
  void Cylinder(Vector3 a, Vector3 b, float radius, int sides, int slot) {
    Vector3 axis = (b - a).normalized();
    Vector3 u = std::fabs(axis.y) < 0.9f ? Vector3::Cross(axis, Vector3::up()).normalized() : Vector3::right();
    Vector3 v = Vector3::Cross(axis, u).normalized();
    Vector3 inside = (a + b) * 0.5f;
    std::vector<Vector3> capA, capB;
    for (int i = 0; i < sides; ++i) {
      float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
      Vector3 off = u * (std::cos(t) * radius) + v * (std::sin(t) * radius);
      capA.push_back(a + off);
      capB.push_back(b + off);
    }
    Face(capA, slot, inside);
    Face(capB, slot, inside);
    for (int i = 0; i < sides; ++i) {
      int j = (i + 1) % sides;
      Face({capA[static_cast<size_t>(i)], capA[static_cast<size_t>(j)], capB[static_cast<size_t>(j)], capB[static_cast<size_t>(i)]},
           slot, inside);
    }
  }

  std::shared_ptr<const Mesh> Done() {
    for (size_t s = 0; s < slots_.size(); ++s) mesh_->SetTriangles(std::move(slots_[s]), static_cast<int>(s));
    mesh_->RecalculateBounds();
    return mesh_;
  }

 private:
  std::vector<int>& Slot(int slot) {
    if (static_cast<size_t>(slot) >= slots_.size()) slots_.resize(static_cast<size_t>(slot) + 1);
    return slots_[static_cast<size_t>(slot)];
  }
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::vector<int>> slots_;
};

// The meshes and materials of one engine: made on first use, the same object afterwards.
struct ModelCache {
  std::map<std::string, std::shared_ptr<const Mesh>> meshes;
  std::map<std::string, std::shared_ptr<Material>> materials;
};
ModelCache& Cache() { return Engine::Current().Service<ModelCache>(); }

template <typename Make>
std::shared_ptr<const Mesh> Cached(const std::string& key, Make make) {
  auto& meshes = Cache().meshes;
  auto it = meshes.find(key);
  if (it != meshes.end()) return it->second;
  auto m = make();
  meshes.emplace(key, m);
  return m;
}

std::string Key(const char* kind, float a, float b = 0, float c = 0) {
  return std::string(kind) + "/" + std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c);
}

// A side of a carriage body between z0 and z1 at x, in horizontal strips: the body below the
// windows, the window band (slot 1), the body above. `band` false: one body panel.
void Side(MeshBuilder& b, float x, float z0, float z1, float floorY, float bandLo, float bandHi, float roofY, bool band,
          Vector3 inside) {
  auto quad = [&](float y0, float y1, int slot) { b.Face({{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}, slot, inside); };
  if (!band) {
    quad(floorY, roofY, kSlotBody);
    return;
  }
  quad(floorY, bandLo, kSlotBody);
  quad(bandLo, bandHi, kSlotSecond);
  quad(bandHi, roofY, kSlotBody);
}

// A carriage shell from z0 to z1: sides with doors at both ends and the window band between
// (over `bandFrom`..`bandTo` of the length), flat ends, a roof in two slopes.
void Shell(MeshBuilder& b, float halfWidth, float z0, float z1, float floorY, float bandLo, float bandHi, float eaveY,
           float ridgeY, float bandFrom, float bandTo, bool doors) {
  Vector3 inside{0, (floorY + eaveY) / 2, (z0 + z1) / 2};
  const float door = doors ? 1.1f : 0.0f;
  const float len = z1 - z0;
  float zb0 = z0 + std::max(door + 0.4f, len * bandFrom), zb1 = z0 + std::min(len - door - 0.4f, len * bandTo);
  for (float x : {-halfWidth, halfWidth}) {
    float zd0 = z0 + 0.4f, zd1 = z1 - 0.4f - door;
    // End pieces, doors, plain panels up to the band, the band, and on to the other door.
    std::vector<std::pair<float, float>> plain;
    if (doors) {
      Side(b, x, z0, zd0, floorY, bandLo, bandHi, eaveY, false, inside);
      b.Face({{x, floorY, zd0}, {x, eaveY - 0.2f, zd0}, {x, eaveY - 0.2f, zd0 + door}, {x, floorY, zd0 + door}}, kSlotGlass, inside);
      Side(b, x, zd0, zd0 + door, eaveY - 0.2f, 0, 0, eaveY, false, inside);
      Side(b, x, zd1, zd1 + door, eaveY - 0.2f, 0, 0, eaveY, false, inside);
      b.Face({{x, floorY, zd1}, {x, eaveY - 0.2f, zd1}, {x, eaveY - 0.2f, zd1 + door}, {x, floorY, zd1 + door}}, kSlotGlass, inside);
      Side(b, x, zd1 + door, z1, floorY, bandLo, bandHi, eaveY, false, inside);
      plain = {{zd0 + door, zb0}, {zb1, zd1}};
    } else {
      plain = {{z0, zb0}, {zb1, z1}};
    }
    for (auto [a, c] : plain)
      if (c > a + 0.01f) Side(b, x, a, c, floorY, bandLo, bandHi, eaveY, false, inside);
    if (zb1 > zb0) Side(b, x, zb0, zb1, floorY, bandLo, bandHi, eaveY, true, inside);
  }
  for (float z : {z0, z1}) {
    b.Face({{-halfWidth, floorY, z}, {-halfWidth, eaveY, z}, {halfWidth, eaveY, z}, {halfWidth, floorY, z}}, kSlotBody, inside);
    b.Face({{-halfWidth, eaveY, z}, {0, ridgeY, z}, {halfWidth, eaveY, z}}, kSlotBody, inside);
  }
  b.Face({{-halfWidth, eaveY, z0}, {0, ridgeY, z0}, {0, ridgeY, z1}, {-halfWidth, eaveY, z1}}, kSlotBody, inside);
  b.Face({{halfWidth, eaveY, z0}, {0, ridgeY, z0}, {0, ridgeY, z1}, {halfWidth, eaveY, z1}}, kSlotBody, inside);
  b.Face({{-halfWidth, floorY, z0}, {halfWidth, floorY, z0}, {halfWidth, floorY, z1}, {-halfWidth, floorY, z1}}, kSlotBody, inside);
}

// A cab end: a block from the body's end plane at z0 to the buffer beam at z1, its upper
// front leaning back, with the windscreen on the slope.
void CabEnd(MeshBuilder& b, float halfWidth, float z0, float z1, float floorY, float waistY, float roofY) {
  float s = z1 > z0 ? 1.0f : -1.0f;
  float lean = (z1 - z0) * 0.45f;
  b.Block({Vector3{-halfWidth, floorY, z0}, {halfWidth, floorY, z0}, {halfWidth, floorY, z1}, {-halfWidth, floorY, z1},
           {-halfWidth, waistY, z0}, {halfWidth, waistY, z0}, {halfWidth, waistY, z1}, {-halfWidth, waistY, z1}},
          kSlotBody);
  b.Block({Vector3{-halfWidth, waistY, z0}, {halfWidth, waistY, z0}, {halfWidth, waistY, z1}, {-halfWidth, waistY, z1},
           {-halfWidth * 0.92f, roofY, z0}, {halfWidth * 0.92f, roofY, z0}, {halfWidth * 0.92f, roofY, z1 - lean},
           {-halfWidth * 0.92f, roofY, z1 - lean}},
          kSlotBody);
  // The windscreen: two panes standing just proud of the slope.
  const float proud = 0.03f * s;
  for (float side : {-1.0f, 1.0f}) {
    float xa = side * 0.12f, xb = side * (halfWidth - 0.3f);
    float ya = waistY + 0.2f, yb = roofY - 0.15f;
    auto zAt = [&](float y) { return z1 - lean * (y - waistY) / (roofY - waistY) + proud; };
    b.Face({{xa, ya, zAt(ya)}, {xa, yb, zAt(yb)}, {xb, yb, zAt(yb)}, {xb, ya, zAt(ya)}}, kSlotGlass,
           {0, (waistY + roofY) / 2, z0});
  }
}

void Buffers(MeshBuilder& b, float z, float s) {
  for (float x : {-0.95f, 0.95f}) b.Cylinder({x, 1.05f, z}, {x, 1.05f, z + 0.45f * s}, 0.18f, 6, kSlotSecond);
}


std::shared_ptr<Texture2D> BoardTexture(const std::string& text, Color32 ink, Color32 paper) {
  // One dot is 2 x 2 texels, a glyph 6 dots wide with its gap, a dot's border all round.
  constexpr int kDot = 2, kMaxChars = 40;
  std::string shown = text.substr(0, kMaxChars);
  const int cols = std::max<int>(1, static_cast<int>(shown.size())) * 6 + 1, rows = 9;
  auto tex = std::make_shared<Texture2D>(cols * kDot, rows * kDot, paper);
  tex->name = "Board " + text;
  for (size_t i = 0; i < shown.size(); ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[i])));
    const Glyph* g = nullptr;
    for (const Glyph& f : kFont)
      if (f.c == c) g = &f;
    if (!g) continue;
    for (int r = 0; r < 7; ++r)
      for (int b = 0; b < 5; ++b) {
        if (!((g->rows[r] >> (4 - b)) & 1)) continue;
        int x = (1 + static_cast<int>(i) * 6 + b) * kDot, y = (1 + r) * kDot;
        for (int dy = 0; dy < kDot; ++dy)
          for (int dx = 0; dx < kDot; ++dx) tex->SetPixel(x + dx, y + dy, ink);
      }
  }
  return tex;
}

std::shared_ptr<const Mesh> BoardMesh(float width, float height, float postHeight) {
  return Cached(Key("Board", width, height, postHeight), [&] {
    // Two posts (slot 1) and a board whose two faces (slot 0) carry the text the right way
    // round from either side; its edges in slot 1.
    MeshBuilder b("Board");
    const float hw = width / 2, top = postHeight + height, t = 0.04f;
    for (float x : {-hw * 0.8f, hw * 0.8f}) b.Box({x - 0.05f, 0, -0.05f}, {x + 0.05f, postHeight, 0.05f}, 1);
    Vector3 in{0, postHeight + height / 2, 0};
    // Texture rows run top down: v 0 is the board's top edge.
    auto face = [&](float z, bool mirrored) {
      std::vector<Vector3> k{{-hw, postHeight, z}, {-hw, top, z}, {hw, top, z}, {hw, postHeight, z}};
      std::vector<Vector2> uv{{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      if (mirrored)
        for (auto& u : uv) u.x = 1 - u.x;
      b.FaceUv(k, uv, 0, in);
    };
    face(-t, false);
    face(t, true);
    b.Face({{-hw, postHeight, -t}, {-hw, top, -t}, {-hw, top, t}, {-hw, postHeight, t}}, 1, in);
    b.Face({{hw, postHeight, -t}, {hw, top, -t}, {hw, top, t}, {hw, postHeight, t}}, 1, in);
    b.Face({{-hw, top, -t}, {hw, top, -t}, {hw, top, t}, {-hw, top, t}}, 1, in);
    return b.Done();
  });
}

}  // namespace

std::shared_ptr<Material> ModelMaterial(const std::string& name) {
  auto& mats = Cache().materials;
  auto it = mats.find(name);
  if (it != mats.end()) return it->second;
  static const std::map<std::string, Color> kColours{
      {"Running Gear", {0.16f, 0.16f, 0.17f, 1}}, {"Glass", {0.10f, 0.14f, 0.18f, 1}}, {"Post", {0.35f, 0.35f, 0.36f, 1}},
      {"Signal Head", {0.05f, 0.05f, 0.05f, 1}},  {"Platform", {0.72f, 0.70f, 0.66f, 1}}, {"Platform Edge", {0.92f, 0.80f, 0.20f, 1}},
      {"Shelter", {0.45f, 0.52f, 0.60f, 1}},      {"Leaves", {0.20f, 0.42f, 0.16f, 1}},   {"Trunk", {0.36f, 0.25f, 0.16f, 1}},
      {"Wall", {0.85f, 0.73f, 0.52f, 1}},         {"Roof", {0.55f, 0.25f, 0.20f, 1}},      {"Pantograph", {0.55f, 0.56f, 0.58f, 1}},
      // A coach's window band where the train has no interior material of its own (the
      // traffic trains): the player's coaches' default interior colour.
      {"Coach Interior", {120 / 255.0f, 110 / 255.0f, 100 / 255.0f, 1}},
  };
  auto m = Material::Create("Model/" + name);
  auto c = kColours.find(name);
  m->SetColor(c != kColours.end() ? c->second : Color{0.6f, 0.6f, 0.6f, 1});
  mats.emplace(name, m);
  return m;
}

std::shared_ptr<const Mesh> LocomotiveBody(LocoKind kind, float length) {
  return Cached(Key(kind == LocoKind::Electric ? "ElectricLoco" : "DieselLoco", length), [&] {
    MeshBuilder b(kind == LocoKind::Electric ? "Electric locomotive" : "Diesel locomotive");
    const float half = length / 2, hw = 1.55f, floorY = 1.2f;
    b.Box({-1.45f, 0.85f, -half + 0.4f}, {1.45f, floorY, half - 0.4f}, kSlotSecond);  // underframe
    Buffers(b, half - 0.4f, 1);
    Buffers(b, -half + 0.4f, -1);
    if (kind == LocoKind::Electric) {
      // A full-width body with a cab at each end, the roof carrying the breaker and insulators.
      const float cab = 2.2f;
      b.Box({-hw, floorY, -half + 0.4f + cab}, {hw, 3.9f, half - 0.4f - cab}, kSlotBody, kSlotSecond);
      CabEnd(b, hw, half - 0.4f - cab, half - 0.4f, floorY, 2.6f, 3.9f);
      CabEnd(b, hw, -half + 0.4f + cab, -half + 0.4f, floorY, 2.6f, 3.9f);
      b.Box({-1.3f, 3.9f, -half + 2.8f}, {1.3f, 4.15f, half - 2.8f}, kSlotSecond);
      for (float z : {-1.5f, 0.0f, 1.5f}) b.Box({-0.35f, 4.15f, z - 0.4f}, {0.35f, 4.55f, z + 0.4f}, kSlotSecond);
      for (float z : {-2.5f, 2.5f})
        for (float x : {-0.6f, 0.6f}) b.Cylinder({x, 4.15f, z}, {x, 4.5f, z}, 0.09f, 5, kSlotSecond);
      // Side grilles and cab windows.
      for (float x : {-hw - 0.02f, hw + 0.02f}) {
        Vector3 in{0, 2.5f, 0};
        for (float z = -half + 4.0f; z + 1.2f < half - 4.0f; z += 2.0f)
          b.Face({{x, 2.6f, z}, {x, 3.5f, z}, {x, 3.5f, z + 1.2f}, {x, 2.6f, z + 1.2f}}, kSlotSecond, in);
        for (float s : {-1.0f, 1.0f})
          b.Face({{x, 2.7f, s * (half - 2.3f)}, {x, 3.5f, s * (half - 2.3f)}, {x, 3.5f, s * (half - 1.4f)}, {x, 2.7f, s * (half - 1.4f)}},
                 kSlotGlass, in);
      }
    } else {
      // A narrow long hood, a full-width cab near the front, a short hood ahead of it, and the
      // exhaust stack and radiator fans on the long hood.
      const float cabFront = half - 3.2f, cabBack = half - 6.0f;
      b.Box({-hw, floorY - 0.01f, -half + 0.4f}, {hw, floorY + 0.15f, half - 0.4f}, kSlotBody);  // running board
      b.Box({-1.2f, floorY + 0.15f, -half + 0.9f}, {1.2f, 3.6f, cabBack}, kSlotBody, kSlotSecond);
      b.Box({-hw, floorY + 0.15f, cabBack}, {hw, 4.0f, cabFront}, kSlotBody, kSlotSecond);
      b.Box({-1.2f, floorY + 0.15f, cabFront}, {1.2f, 2.8f, half - 0.9f}, kSlotBody, kSlotSecond);
      b.Cylinder({0, 3.6f, -1.0f}, {0, 4.1f, -1.0f}, 0.25f, 6, kSlotSecond);
      for (float z = -half + 2.5f; z < -half + 7.0f; z += 2.0f) b.Cylinder({0, 3.6f, z}, {0, 3.75f, z}, 0.7f, 8, kSlotSecond);
      Vector3 in{0, 3.0f, (cabFront + cabBack) / 2};
      b.Face({{-1.1f, 2.9f, cabFront + 0.02f}, {-1.1f, 3.7f, cabFront + 0.02f}, {1.1f, 3.7f, cabFront + 0.02f}, {1.1f, 2.9f, cabFront + 0.02f}},
             kSlotGlass, in);
      for (float x : {-hw - 0.02f, hw + 0.02f})
        b.Face({{x, 2.8f, cabBack + 0.4f}, {x, 3.6f, cabBack + 0.4f}, {x, 3.6f, cabFront - 0.4f}, {x, 2.8f, cabFront - 0.4f}}, kSlotGlass,
               in);
    }
    return b.Done();
  });
}

std::shared_ptr<const Mesh> VehicleBody(VehicleKind kind, float length) {
  return Cached(Key("Vehicle", static_cast<float>(kind), length), [&] {
    MeshBuilder b("Vehicle");
    const float half = length / 2, hw = 1.6f;
    b.Box({-1.4f, 0.85f, -half + 0.4f}, {1.4f, 1.15f, half - 0.4f}, kind == VehicleKind::Passenger ? kSlotBody : kSlotSecond);
    Buffers(b, half - 0.4f, 1);
    Buffers(b, -half + 0.4f, -1);
    const float z0 = -half + 0.4f, z1 = half - 0.4f;
    switch (kind) {
      case VehicleKind::Passenger: Shell(b, hw, z0, z1, 1.15f, 2.25f, 3.05f, 3.85f, 4.25f, 0.0f, 1.0f, true); break;
      case VehicleKind::DoubleDecker:
        Shell(b, hw, z0, z1, 1.0f, 1.5f, 2.1f, 4.0f, 4.35f, 0.0f, 1.0f, true);
        // The upper deck's windows: a second band standing just proud of the side.
        for (float x : {-hw - 0.02f, hw + 0.02f})
          b.Face({{x, 2.9f, z0 + 2.2f}, {x, 3.5f, z0 + 2.2f}, {x, 3.5f, z1 - 2.2f}, {x, 2.9f, z1 - 2.2f}}, kSlotSecond, {0, 2.5f, 0});
        break;
      case VehicleKind::EndOfTrain:
        // Windows over the front half only: the rear is the guard's van or the generator room.
        Shell(b, hw, z0, z1, 1.15f, 2.25f, 3.05f, 3.85f, 4.25f, 0.5f, 1.0f, true);
        for (float x : {-hw - 0.02f, hw + 0.02f})
          for (float z = z0 + 1.5f; z < z0 + length * 0.4f; z += 1.6f)
            b.Face({{x, 2.3f, z}, {x, 3.3f, z}, {x, 3.3f, z + 0.9f}, {x, 2.3f, z + 0.9f}}, kSlotGlass, {0, 2.5f, 0});
        break;
      case VehicleKind::Caboose:
        Shell(b, 1.4f, z0 + 0.8f, z1 - 0.8f, 1.15f, 2.3f, 3.0f, 3.6f, 3.9f, 0.2f, 0.8f, false);
        b.Box({-1.0f, 3.7f, -1.2f}, {1.0f, 4.4f, 1.2f}, kSlotBody, kSlotBody);  // the lookout
        b.Box({-1.45f, 1.15f, z0}, {1.45f, 1.3f, z0 + 0.8f}, kSlotBody);
        b.Box({-1.45f, 1.15f, z1 - 0.8f}, {1.45f, 1.3f, z1}, kSlotBody);
        break;
      case VehicleKind::OpenWagon: {
        // Four walls round an open top, the load a little below the rim.
        const float top = 3.0f, t = 0.08f;
        b.Box({-hw, 1.15f, z0}, {-hw + t, top, z1}, kSlotBody);
        b.Box({hw - t, 1.15f, z0}, {hw, top, z1}, kSlotBody);
        b.Box({-hw + t, 1.15f, z0}, {hw - t, top, z0 + t}, kSlotBody);
        b.Box({-hw + t, 1.15f, z1 - t}, {hw - t, top, z1}, kSlotBody);
        b.Box({-hw + t, 1.15f, z0 + t}, {hw - t, top - 0.3f, z1 - t}, kSlotSecond);
        break;
      }
      case VehicleKind::CoveredWagon:
        b.Box({-hw, 1.15f, z0}, {hw, 3.6f, z1}, kSlotBody);
        b.Face({{-hw, 3.6f, z0}, {0, 3.95f, z0}, {hw, 3.6f, z0}}, kSlotBody, {0, 3.0f, 0});
        b.Face({{-hw, 3.6f, z1}, {0, 3.95f, z1}, {hw, 3.6f, z1}}, kSlotBody, {0, 3.0f, 0});
        b.Face({{-hw, 3.6f, z0}, {0, 3.95f, z0}, {0, 3.95f, z1}, {-hw, 3.6f, z1}}, kSlotBody, {0, 3.0f, 0});
        b.Face({{hw, 3.6f, z0}, {0, 3.95f, z0}, {0, 3.95f, z1}, {hw, 3.6f, z1}}, kSlotBody, {0, 3.0f, 0});
        for (float x : {-hw - 0.02f, hw + 0.02f})  // sliding doors
          b.Face({{x, 1.3f, -1.0f}, {x, 3.3f, -1.0f}, {x, 3.3f, 1.0f}, {x, 1.3f, 1.0f}}, kSlotSecond, {0, 2.5f, 0});
        break;
      case VehicleKind::Tanker:
        b.Cylinder({0, 2.55f, z0 + 0.3f}, {0, 2.55f, z1 - 0.3f}, 1.35f, 10, kSlotBody);
        b.Box({-0.4f, 3.85f, -0.4f}, {0.4f, 4.2f, 0.4f}, kSlotBody);  // the dome
        b.Box({-1.4f, 1.15f, -1.0f}, {1.4f, 1.4f, 1.0f}, kSlotSecond);
        break;
    }
    return b.Done();
  });
}

std::shared_ptr<const Mesh> PantographFrame() {
  return Cached("PantographFrame", [] {
    // A diamond frame one metre tall: the drawer's scale in Y folds it.
    MeshBuilder b("Pantograph frame");
    b.Box({-0.7f, 0.0f, -0.6f}, {0.7f, 0.12f, 0.6f}, 0);  // base on its insulators
    for (float x : {-0.45f, 0.45f}) {
      b.Block({Vector3{x - 0.04f, 0.1f, -0.5f}, {x + 0.04f, 0.1f, -0.5f}, {x + 0.04f, 0.1f, -0.4f}, {x - 0.04f, 0.1f, -0.4f},
               {x - 0.04f, 0.55f, 0.35f}, {x + 0.04f, 0.55f, 0.35f}, {x + 0.04f, 0.55f, 0.45f}, {x - 0.04f, 0.55f, 0.45f}},
              0);
      b.Block({Vector3{x - 0.04f, 0.55f, 0.35f}, {x + 0.04f, 0.55f, 0.35f}, {x + 0.04f, 0.55f, 0.45f}, {x - 0.04f, 0.55f, 0.45f},
               {x - 0.04f, 1.0f, -0.05f}, {x + 0.04f, 1.0f, -0.05f}, {x + 0.04f, 1.0f, 0.05f}, {x - 0.04f, 1.0f, 0.05f}},
              0);
    }
    return b.Done();
  });
}

std::shared_ptr<const Mesh> PantographHead() {
  return Cached("PantographHead", [] {
    MeshBuilder b("Pantograph head");
    b.Box({-0.95f, 0.0f, -0.2f}, {0.95f, 0.1f, 0.2f}, 0);
    b.Box({-0.5f, -0.1f, -0.06f}, {0.5f, 0.0f, 0.06f}, 0);
    return b.Done();
  });
}

std::shared_ptr<const Mesh> Bogie() {
  return Cached("Bogie", [] {
    MeshBuilder b("Bogie");
    for (float x : {-1.0f, 1.0f}) b.Box({x - 0.12f, 0.35f, -1.5f}, {x + 0.12f, 0.8f, 1.5f}, 0);
    b.Box({-1.0f, 0.5f, -0.3f}, {1.0f, 0.75f, 0.3f}, 0);
    return b.Done();
  });
}

std::shared_ptr<const Mesh> Wheelset() {
  return Cached("Wheelset", [] {
    MeshBuilder b("Wheelset");
    for (float x : {-0.84f, 0.84f}) b.Cylinder({x - 0.07f, 0, 0}, {x + 0.07f, 0, 0}, 0.5f, 8, 0);
    b.Cylinder({-0.84f, 0, 0}, {0.84f, 0, 0}, 0.08f, 5, 0);
    return b.Done();
  });
}

std::shared_ptr<const Mesh> Lamp(float size) {
  return Cached(Key("Lamp", size), [&] {
    MeshBuilder b("Lamp");
    const float h = size / 2;
    b.Box({-h, -h, -h * 0.6f}, {h, h, h * 0.6f}, 0);
    return b.Done();
  });
}

std::shared_ptr<const Mesh> SignalPost() {
  return Cached("SignalPost", [] {
    // The mast in slot 0; the black head behind the three lamps (4.4, 5.0 and 5.6 m) in slot 1.
    MeshBuilder b("Signal post");
    b.Box({-0.12f, 0.0f, -0.12f}, {0.12f, 4.0f, 0.12f}, 0);
    b.Box({-0.3f, 4.0f, -0.05f}, {0.3f, 6.0f, 0.05f}, 1);
    b.Box({-0.25f, 5.9f, -0.3f}, {0.25f, 6.0f, 0.3f}, 1);
    b.Box({-0.5f, -0.3f, -0.5f}, {0.5f, 0.0f, 0.5f}, 0);
    return b.Done();
  });
}

std::shared_ptr<const Mesh> Platform(float width, float length, bool edgeOnLeft) {
  return Cached(Key("Platform", width, length, edgeOnLeft ? 1.0f : 0.0f), [&] {
    // Slot 0 the deck, 1 the edge strip on the track side, 2 the shelter.
    MeshBuilder b("Platform");
    const float hw = width / 2, hl = length / 2, strip = std::min(0.6f, width * 0.2f);
    float edgeX = edgeOnLeft ? -hw : hw, innerX = edgeOnLeft ? -hw + strip : hw - strip;
    b.Box({std::min(edgeX, innerX), 0, -hl}, {std::max(edgeX, innerX), 1.0f, hl}, 1);
    b.Box({edgeOnLeft ? innerX : -hw, 0, -hl}, {edgeOnLeft ? hw : innerX, 1.0f, hl}, 0);
    // A shelter in the middle third: posts and a roof over the deck.
    const float sl = length / 6, roofY = 4.2f, cx = edgeOnLeft ? hw * 0.25f : -hw * 0.25f, sw = std::max(1.0f, width * 0.3f);
    for (float z : {-sl, 0.0f, sl})
      b.Box({cx - 0.1f, 1.0f, z - 0.1f}, {cx + 0.1f, roofY, z + 0.1f}, 2);
    b.Box({cx - sw, roofY, -sl - 1.0f}, {cx + sw, roofY + 0.2f, sl + 1.0f}, 2);
    return b.Done();
  });
}

std::shared_ptr<const Mesh> Tree(float width, float height, float depth) {
  return Cached(Key("Tree", width, height, depth), [&] {
    // A trunk (slot 1) under a crown that narrows to the top (slot 0), filling the volume.
    MeshBuilder b("Tree");
    const float trunkH = height * 0.3f, tw = std::max(0.15f, std::min(width, depth) * 0.08f);
    b.Box({-tw, 0, -tw}, {tw, trunkH, tw}, 1);
    const float hx = width / 2, hz = depth / 2;
    b.Block({Vector3{-hx, trunkH, -hz}, {hx, trunkH, -hz}, {hx, trunkH, hz}, {-hx, trunkH, hz},
             {-hx * 0.15f, height, -hz * 0.15f}, {hx * 0.15f, height, -hz * 0.15f}, {hx * 0.15f, height, hz * 0.15f},
             {-hx * 0.15f, height, hz * 0.15f}},
            0);
    return b.Done();
  });
}

std::shared_ptr<const Mesh> Building(float width, float height, float depth) {
  return Cached(Key("Building", width, height, depth), [&] {
    // Walls (slot 0) to 80 % of the height, a pitched roof (slot 1) to the top.
    MeshBuilder b("Building");
    const float hx = width / 2, hz = depth / 2, eave = height * 0.8f;
    b.Box({-hx, 0, -hz}, {hx, eave, hz}, 0, 1);
    Vector3 in{0, eave, 0};
    b.Face({{-hx, eave, -hz}, {0, height, -hz}, {0, height, hz}, {-hx, eave, hz}}, 1, in);
    b.Face({{hx, eave, -hz}, {0, height, -hz}, {0, height, hz}, {hx, eave, hz}}, 1, in);
    b.Face({{-hx, eave, -hz}, {0, height, -hz}, {hx, eave, -hz}}, 0, in);
    b.Face({{-hx, eave, hz}, {0, height, hz}, {hx, eave, hz}}, 0, in);
    return b.Done();
  });
}

namespace {

AnimatedProperty LocalScaleY() {
  return {"localScale.y", [](GameObject& go, float v) {
            Vector3 s = go.transform()->localScale();
            s.y = v;
            go.transform()->SetLocalScale(s);
          }};
}

// Turns a vehicle's wheelsets with the distance it runs.
class WheelSpin : public Component {
 public:
  std::vector<Ref<Transform>> wheels;
  float radius = 0.5f;  // metres

  // Looked up once: the vehicle's own parts are there by the time its scene starts, and this
  // runs every frame for every vehicle.
  void Start() override {
    loco_ = GetComponent<railroad::Locomotive>();
    wagon_ = GetComponent<railroad::Wagon>();
  }

  void Update() override {
    float kmh = 0;
    if (loco_) kmh = loco_->speed;
    else if (wagon_ && wagon_->locomotive) kmh = wagon_->locomotive->speed;
    if (kmh == 0) return;
    angle_ = std::fmod(angle_ + kmh / 3.6f * Time::DeltaTime() / radius * Mathf::Rad2Deg, 360.0f);
    // Every wheelset of a vehicle turns through the same angle about its axle: one rotation
    // for all of them (the Euler angles (angle, 0, 0) in one step).
    const Quaternion turn = Quaternion::AngleAxis(angle_, Vector3::right());
    for (auto& w : wheels)
      if (w) w->SetLocalRotation(turn);
  }

 private:
  float angle_ = 0;
  Ref<railroad::Locomotive> loco_;
  Ref<railroad::Wagon> wagon_;
};

MeshRenderer* Shape(GameObject* go, std::shared_ptr<const Mesh> mesh, std::vector<std::shared_ptr<Material>> materials) {
  auto* r = go->AddComponent<MeshRenderer>();
  r->meshName = mesh->name;
  r->mesh = std::move(mesh);
  r->sharedMaterials = std::move(materials);
  return r;
}

}  // namespace

void SetPantographMotions(AnimatorController& c) {
  const float folded = kPantographFoldedHeight, raised = kPantographRaisedHeight;
  auto hold = [&](float frame, float head) {
    AnimationClip clip;
    clip.Add("Frame", LocalScaleY(), AnimationCurve::Constant(frame));
    clip.Add("Head", AnimatedProperty::LocalPositionY(), AnimationCurve::Constant(head - 0.15f));
    return clip;
  };
  // Curves run in seconds over the state's own length.
  auto move = [&](const char* state, float from, float to) {
    const AnimatorState* st = c.FindState(state);
    float len = st ? st->length : 1.0f;
    AnimationClip clip;
    clip.Add("Frame", LocalScaleY(), AnimationCurve::EaseInOut(0, from, len, to));
    clip.Add("Head", AnimatedProperty::LocalPositionY(), AnimationCurve::EaseInOut(0, from - 0.15f, len, to - 0.15f));
    return clip;
  };
  c.SetMotion("Lowered", hold(folded, folded));
  c.SetMotion("Raised", hold(raised, raised));
  c.SetMotion("Raising", move("Raising", folded, raised));
  c.SetMotion("Lowering", move("Lowering", raised, folded));
}

void AddPantograph(Transform* part) {
  auto mat = ModelMaterial("Pantograph");
  GameObject* frame = GameObject::Create("Frame", part);
  frame->transform()->SetLocalPosition({0, -0.15f, 0});
  frame->transform()->SetLocalScale({1, kPantographFoldedHeight, 1});
  Shape(frame, PantographFrame(), {mat});
  GameObject* head = GameObject::Create("Head", part);
  head->transform()->SetLocalPosition({0, kPantographFoldedHeight - 0.15f, 0});
  Shape(head, PantographHead(), {mat});
}

void AddRunningGear(GameObject* vehicle, float length) {
  auto mat = ModelMaterial("Running Gear");
  auto* spin = vehicle->AddComponent<WheelSpin>();
  const float bogieAt = std::max(1.8f, length / 2 - 3.0f);
  for (float z : {bogieAt, -bogieAt}) {
    GameObject* bogie = GameObject::Create(z > 0 ? "BogieFront" : "BogieRear", vehicle->transform());
    bogie->transform()->SetLocalPosition({0, 0, z});
    Shape(bogie, Bogie(), {mat});
    for (float w : {-1.1f, 1.1f}) {
      GameObject* wheels = GameObject::Create("Wheelset", bogie->transform());
      wheels->transform()->SetLocalPosition({0, 0.5f, w});
      Shape(wheels, Wheelset(), {mat});
      spin->wheels.emplace_back(wheels->transform());
    }
  }
}

void ShapeLamps(GameObject* vehicle) {
  for (MeshRenderer* r : vehicle->GetComponentsInChildren<MeshRenderer>(true))
    if (!r->mesh && r->gameObject() != vehicle && r->meshName.find("Lamp") != std::string::npos) r->mesh = Lamp(0.3f);
}

bool LooksLikeTree(const std::string& name) {
  for (const char* w : {"Tree", "Grove", "Forest", "Bush"})
    if (name.find(w) != std::string::npos) return true;
  return false;
}

GameObject* AddBoard(Transform* parent, const std::string& name, const std::string& text, Vector3 local, float yaw,
                     BoardStyle style) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(local);
  go->transform()->SetLocalEulerAngles({0, yaw, 0});
  const bool station = style == BoardStyle::StationName;
  const float chars = static_cast<float>(std::max<size_t>(1, std::min<size_t>(text.size(), 40)));
  const float height = station ? 0.9f : 0.8f, width = station ? std::max(2.0f, chars * 0.55f + 0.3f) : std::max(0.8f, chars * 0.5f + 0.3f);
  auto face = Material::Create("Board/" + text);
  face->SetMainTexture(station ? BoardTexture(text, {20, 20, 20, 255}, {245, 200, 40, 255})
                               : BoardTexture(text, {20, 20, 20, 255}, {250, 250, 250, 255}));
  auto* r = go->AddComponent<MeshRenderer>();
  r->meshName = "Board";
  r->mesh = BoardMesh(width, height, station ? 2.2f : 2.0f);
  r->sharedMaterials = {face, ModelMaterial("Post")};
  return go;
}

bool LooksLikeBuilding(const std::string& name) {
  for (const char* w : {"Temple", "Station", "Building", "House", "Village", "Shed", "Hut", "Tower", "Mill"})
    if (name.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace game::routes::models
