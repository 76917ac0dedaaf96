#include "app/desktop/WorldDrawer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/Painter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "kits/railroad/Spline.h"

namespace desktop {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Color kBallast{0.42f, 0.39f, 0.35f, 1};
constexpr Color kSleeper{0.30f, 0.24f, 0.19f, 1};
constexpr Color kRail{0.62f, 0.62f, 0.64f, 1};
constexpr Color kGround{0.36f, 0.47f, 0.25f, 1};
constexpr float kGauge = 1.676f;  // broad gauge, metres between the rails

// The track lies on the ground, sleepers on the ballast and rails on the sleepers: drawing them
// in that order is right wherever the track is flat, which sorting by distance alone is not.
constexpr int kLayerGround = 0, kLayerBallast = 1, kLayerSleepers = 2, kLayerRails = 3, kLayerObjects = 4;

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Clamp(Color c) {
  return {engine::Mathf::Clamp01(c.r), engine::Mathf::Clamp01(c.g), engine::Mathf::Clamp01(c.b),
          engine::Mathf::Clamp01(c.a)};
}

bool LayerVisible(int mask, int layer) { return layer < 0 || layer > 31 || ((mask >> layer) & 1) != 0; }

engine::BoxCollider* VolumeOf(engine::Transform* t);

}  // namespace

WorldDrawer::WorldDrawer(Painter& painter) : painter_(painter) {}

engine::Camera* WorldDrawer::ActiveCamera() {
  engine::Camera* best = nullptr;
  for (engine::Camera* c : engine::Camera::allCameras())  // rising depth, ties in creation order
    if (c->gameObject()->activeInHierarchy()) best = c;
  return best;
}

float WorldDrawer::FogFactor(float d) const {
  if (!fog_) return 1.0f;
  switch (engine::RenderSettings::fogMode()) {
    case engine::FogMode::Linear: {
      float s = engine::RenderSettings::fogStartDistance(), e = engine::RenderSettings::fogEndDistance();
      if (e <= s) return d >= e ? 0.0f : 1.0f;
      return engine::Mathf::Clamp01((e - d) / (e - s));
    }
    case engine::FogMode::Exponential: return std::exp(-engine::RenderSettings::fogDensity() * d);
    case engine::FogMode::ExponentialSquared: {
      float k = engine::RenderSettings::fogDensity() * d;
      return std::exp(-k * k);
    }
  }
  return 1.0f;
}

Color WorldDrawer::Shade(Vector3 n, Color base, Color emission) const {
  Color lit = light_.ambient;
  for (const auto& [dir, col] : light_.directional) {
    float d = std::max(0.0f, Vector3::Dot(n, -dir));
    lit = lit + col * d;
  }
  Color out{base.r * lit.r + emission.r, base.g * lit.g + emission.g, base.b * lit.b + emission.b, base.a};
  return Clamp(out);
}

bool WorldDrawer::Draw() {
  engine::Camera* cam = ActiveCamera();
  if (!cam) return false;
  const float w = static_cast<float>(painter_.width()), h = static_cast<float>(painter_.height());
  engine::Transform* ct = cam->transform();
  view_.position = ct->position();
  view_.inverseRotation = ct->rotation().Inverse();
  view_.nearPlane = std::max(0.01f, cam->nearClipPlane);
  view_.farPlane = std::max(view_.nearPlane + 1.0f, cam->farClipPlane);
  float fov = engine::Mathf::Clamp(cam->fieldOfView, 1.0f, 179.0f);
  view_.focal = (h * 0.5f) / std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
  view_.cx = w * 0.5f;
  view_.cy = h * 0.5f;

  fog_ = engine::RenderSettings::fog();
  fogColor_ = engine::RenderSettings::fogColor();
  background_ = cam->backgroundColor;
  light_.ambient = engine::RenderSettings::ambientLight() * engine::RenderSettings::ambientIntensity();
  light_.ambient.a = 1;
  light_.directional.clear();
  for (engine::Light* l : engine::FindObjectsOfType<engine::Light>()) {
    if (!l->enabled() || l->type != engine::LightType::Directional) continue;
    Color c = l->color * l->intensity;
    light_.directional.emplace_back(l->transform()->forward().normalized(), c);
  }

  polys_.clear();
  points_.clear();
  Collect();
  DrawSky();
  DrawPolys();
  return true;
}

void WorldDrawer::Collect() {
  AddGround();
  AddTracks();
  engine::Camera* cam = ActiveCamera();
  int mask = cam ? cam->cullingMask : -1;
  drawnVolumes_.clear();
  std::vector<engine::Renderer*> renderers = engine::FindObjectsOfType<engine::Renderer>();
  // A body with a real mesh is drawn as that mesh: its collider, and a second named-mesh
  // renderer inside it (a coach's interior), add no box.
  for (engine::Renderer* r : renderers) {
    auto* mr = dynamic_cast<engine::MeshRenderer*>(r);
    if (mr && mr->mesh)
      if (engine::BoxCollider* box = VolumeOf(r->transform())) drawnVolumes_.insert(box);
  }
  for (engine::Renderer* r : renderers) {
    if (!r->isVisible() || !LayerVisible(mask, r->gameObject()->layer)) continue;
    AddRenderer(r);
  }
  AddSolidVolumes(mask);
}

void WorldDrawer::AddPoly(const std::vector<Vector3>& world, const std::vector<Vector2>& uv, Vector3 normal, Color base,
                          Color emission, SDL_Texture* texture, int layer, bool cull, bool lit) {
  Look look{base, emission, texture, true};
  Vector2 uvs[8];
  const int n = static_cast<int>(std::min<size_t>(world.size(), 8));
  for (int i = 0; i < n; ++i) uvs[i] = static_cast<size_t>(i) < uv.size() ? uv[static_cast<size_t>(i)] : Vector2{};
  AddPoly(world.data(), uvs, n, normal, look, layer, cull, lit);
}

void WorldDrawer::AddPoly(const Vector3* world, const Vector2* uv, int n, Vector3 normal, const Look& look, int layer,
                          bool cull, bool lit) {
  if (n < 3) return;
  Vector3 centre;
  for (int i = 0; i < n; ++i) centre += world[i];
  centre = centre / static_cast<float>(n);
  if (cull && Vector3::Dot(normal, centre - view_.position) >= 0) return;

  // To view space, then clip against the near plane (Sutherland-Hodgman, one plane).
  std::vector<Vector3>& in = scratchIn_;
  in.clear();
  for (int i = 0; i < n; ++i) in.push_back(view_.inverseRotation * (world[i] - view_.position));
  bool anyNear = false, allFar = true;
  for (const Vector3& v : in) {
    if (v.z >= view_.nearPlane) anyNear = true;
    if (v.z <= view_.farPlane) allFar = false;
  }
  if (!anyNear || allFar) return;
  // Entirely off one side of the view: nothing to draw.
  const float sx = view_.cx / view_.focal * 1.05f, sy = view_.cy / view_.focal * 1.05f;
  auto allOut = [&](auto test) { return std::all_of(in.begin(), in.end(), test); };
  if (allOut([&](const Vector3& v) { return v.x > v.z * sx; }) || allOut([&](const Vector3& v) { return v.x < -v.z * sx; }) ||
      allOut([&](const Vector3& v) { return v.y > v.z * sy; }) || allOut([&](const Vector3& v) { return v.y < -v.z * sy; }))
    return;

  Poly poly;
  poly.first = static_cast<unsigned>(points_.size());
  const float nearZ = view_.nearPlane;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    const Vector3 &a = in[static_cast<size_t>(i)], &b = in[static_cast<size_t>(j)];
    Vector2 ua = uv ? uv[i] : Vector2{}, ub = uv ? uv[j] : Vector2{};
    bool ain = a.z >= nearZ, bin = b.z >= nearZ;
    if (ain) points_.push_back({a, ua});
    if (ain != bin) {
      float t = (nearZ - a.z) / (b.z - a.z);
      points_.push_back({Vector3::LerpUnclamped(a, b, t), ua + (ub - ua) * t});
    }
  }
  poly.count = static_cast<unsigned>(points_.size()) - poly.first;
  if (poly.count < 3) {
    points_.resize(poly.first);
    return;
  }
  Vector3 vc;
  for (unsigned i = 0; i < poly.count; ++i) vc += points_[poly.first + i].view;
  poly.depth = (vc / static_cast<float>(poly.count)).magnitude();
  poly.color = lit ? Shade(normal, look.base, look.emission) : look.base;
  poly.texture = look.texture;
  poly.layer = layer;
  poly.opaque = poly.color.a >= 1.0f && (!look.texture || look.opaqueTexture);
  polys_.push_back(poly);
}

bool WorldDrawer::SphereVisible(Vector3 centre, float radius) const {
  Vector3 v = view_.inverseRotation * (centre - view_.position);
  if (v.z + radius < view_.nearPlane || v.z - radius > view_.farPlane) return false;
  // The side planes of the view (with the same 5 % margin the faces get), as unit normals.
  const float sx = view_.cx / view_.focal * 1.05f, sy = view_.cy / view_.focal * 1.05f;
  const float kx = 1.0f / std::sqrt(1 + sx * sx), ky = 1.0f / std::sqrt(1 + sy * sy);
  if ((v.x - v.z * sx) * kx > radius || (-v.x - v.z * sx) * kx > radius) return false;
  if ((v.y - v.z * sy) * ky > radius || (-v.y - v.z * sy) * ky > radius) return false;
  return true;
}

void WorldDrawer::AddGround() {
  // A square of cells around the camera whose corners lie a little below the nearest track,
  // so the ground rises and falls with the line (and without track, below the camera).
  std::vector<Vector3>& samples = scratchWorld_;
  samples.clear();
  const float cell = 100.0f;
  const int half = 12;
  const float reach = cell * static_cast<float>(half) * 2.0f;
  for (railroad::Spline* s : engine::FindObjectsOfType<railroad::Spline>()) {
    float len = s->length();
    for (float d = 0; d <= len; d += 25.0f) {
      Vector3 p = s->GetPoint(d);
      if (std::fabs(p.x - view_.position.x) < reach && std::fabs(p.z - view_.position.z) < reach) samples.push_back(p);
    }
  }
  const float fallback = view_.position.y - 1.7f;
  auto heightAt = [&](float x, float z) {
    float best = 1e30f, y = fallback;
    for (const Vector3& p : samples) {
      float dx = p.x - x, dz = p.z - z, d = dx * dx + dz * dz;
      if (d < best) {
        best = d;
        y = p.y - 0.45f;
      }
    }
    return y;
  };
  const int n = half * 2 + 1;
  float ox = std::floor(view_.position.x / cell) * cell, oz = std::floor(view_.position.z / cell) * cell;
  std::vector<float> heights(static_cast<size_t>(n * n));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      heights[static_cast<size_t>(i * n + k)] =
          heightAt(ox + static_cast<float>(i - half) * cell, oz + static_cast<float>(k - half) * cell);
  for (int i = 0; i < n - 1; ++i)
    for (int k = 0; k < n - 1; ++k) {
      float x0 = ox + static_cast<float>(i - half) * cell, z0 = oz + static_cast<float>(k - half) * cell;
      Vector3 a{x0, heights[static_cast<size_t>(i * n + k)], z0}, b{x0, heights[static_cast<size_t>(i * n + k + 1)], z0 + cell};
      Vector3 c{x0 + cell, heights[static_cast<size_t>((i + 1) * n + k + 1)], z0 + cell};
      Vector3 d{x0 + cell, heights[static_cast<size_t>((i + 1) * n + k)], z0};
      // A faint checker so motion over the ground can be seen.
      Color col = ((i + k) & 1) ? kGround : Color{kGround.r * 0.94f, kGround.g * 0.94f, kGround.b * 0.94f, 1};
      Look look{col, {}, nullptr, true};
      if (a.y == b.y && b.y == c.y && c.y == d.y) {
        Vector3 q[4] = {a, b, c, d};
        AddPoly(q, nullptr, 4, Vector3::up(), look, kLayerGround, false, true);
        continue;
      }
      // A sloping cell in two triangles, each lit by its own slope.
      Vector3 t1[3] = {a, b, c}, t2[3] = {a, c, d};
      Vector3 n1 = Vector3::Cross(b - a, c - a).normalized(), n2 = Vector3::Cross(c - a, d - a).normalized();
      AddPoly(t1, nullptr, 3, n1.y < 0 ? -n1 : n1, look, kLayerGround, false, true);
      AddPoly(t2, nullptr, 3, n2.y < 0 ? -n2 : n2, look, kLayerGround, false, true);
    }
}

void WorldDrawer::AddTracks() {
  const float reach = std::min(view_.farPlane, 3000.0f);
  for (railroad::Spline* s : engine::FindObjectsOfType<railroad::Spline>()) {
    if (!s->isActiveAndEnabled()) continue;
    float len = s->length();
    if (len <= 0) continue;
    for (float d = 0; d < len; ) {
      Vector3 p0 = s->GetPoint(d);
      float dist = Vector3::Distance(p0, view_.position);
      // Finer steps near the camera; far track is a few long strips.
      float step = dist < 150.0f ? 4.0f : dist < 600.0f ? 12.0f : 40.0f;
      float d1 = std::min(len, d + step);
      if (dist > reach + step) {
        d = d1;
        continue;
      }
      Vector3 p1 = s->GetPoint(d1);
      Vector3 t0 = s->GetTangent(d), t1 = s->GetTangent(d1);
      Vector3 r0 = Vector3::Cross(Vector3::up(), t0).normalized(), r1 = Vector3::Cross(Vector3::up(), t1).normalized();
      auto strip = [&](float left, float right, float lift, Color c, int layer) {
        Vector3 up{0, lift, 0};
        std::vector<Vector3> q{p0 + r0 * left + up, p1 + r1 * left + up, p1 + r1 * right + up, p0 + r0 * right + up};
        AddPoly(q, {}, Vector3::up(), c, {}, nullptr, layer, false, true);
      };
      strip(-1.9f, 1.9f, -0.35f, kBallast, kLayerBallast);
      if (dist < 60.0f) {
        for (float sd = std::ceil(d / 0.7f) * 0.7f; sd < d1; sd += 0.7f) {
          Vector3 sp = s->GetPoint(sd), st = s->GetTangent(sd);
          Vector3 sr = Vector3::Cross(Vector3::up(), st).normalized();
          Vector3 up{0, -0.2f, 0};
          std::vector<Vector3> q{sp + sr * -1.35f + st * -0.12f + up, sp + sr * -1.35f + st * 0.12f + up,
                                 sp + sr * 1.35f + st * 0.12f + up, sp + sr * 1.35f + st * -0.12f + up};
          AddPoly(q, {}, Vector3::up(), kSleeper, {}, nullptr, kLayerSleepers, false, true);
        }
      }
      const float g = kGauge * 0.5f, rw = dist < 300.0f ? 0.07f : 0.15f;
      strip(-g - rw, -g + rw, 0.0f, kRail, kLayerRails);
      strip(g - rw, g + rw, 0.0f, kRail, kLayerRails);
      d = d1;
    }
  }
}

namespace {

// The box a named mesh fills: the nearest solid BoxCollider on the object or above it (vehicles
// keep their body's collider on the root and the renderer on a child). Triggers are zones
// around things (a signal's detection box around its lamps), never their bodies.
engine::BoxCollider* VolumeOf(engine::Transform* t) {
  for (; t; t = t->parent())
    for (engine::BoxCollider* box : t->gameObject()->GetComponents<engine::BoxCollider>())
      if (!box->isTrigger && box->enabled()) return box;
  return nullptr;
}

// Colours for solid volumes the scene gives no renderer (platforms, buildings, trees): the
// front end's stand-in for their meshes, chosen by what the object is called.
Color SceneryColor(const std::string& name) {
  auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
  if (has("Tree") || has("Grove") || has("Forest") || has("Bush")) return {0.20f, 0.42f, 0.16f, 1};
  if (has("Temple")) return {0.86f, 0.55f, 0.25f, 1};
  if (has("Platform")) return {0.72f, 0.70f, 0.66f, 1};
  if (has("Shelter")) return {0.45f, 0.52f, 0.60f, 1};
  if (has("Bridge") || has("Pier")) return {0.58f, 0.56f, 0.52f, 1};
  if (has("Signal")) return {0.22f, 0.22f, 0.24f, 1};
  if (has("Station") || has("Building")) return {0.85f, 0.73f, 0.52f, 1};
  if (has("House") || has("Village")) return {0.80f, 0.62f, 0.45f, 1};
  return {0.62f, 0.60f, 0.57f, 1};
}

}  // namespace

void WorldDrawer::AddBox(engine::Transform* t, Vector3 centre, Vector3 size, Color base, Color emission, SDL_Texture* tex) {
  const Vector3 hs = size * 0.5f;
  // Six faces: outward axis, then two axes spanning the face.
  struct Face { Vector3 n, a, b; };
  static const Face kFaces[6] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  static const std::vector<Vector2> kUv{{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  engine::Quaternion rot = t->rotation();
  for (const Face& f : kFaces) {
    Vector3 c = centre + Vector3::Scale(f.n, hs);
    Vector3 a = Vector3::Scale(f.a, hs), b = Vector3::Scale(f.b, hs);
    std::vector<Vector3> world{t->TransformPoint(c - a - b), t->TransformPoint(c - a + b), t->TransformPoint(c + a + b),
                               t->TransformPoint(c + a - b)};
    Vector3 n = (rot * f.n).normalized();
    AddPoly(world, kUv, n, base, emission, tex, kLayerObjects, true, true);
  }
}

WorldDrawer::Look WorldDrawer::LookOf(const std::shared_ptr<engine::Material>& mat) {
  Look look;
  look.base = mat ? mat->color() : Color{0.7f, 0.7f, 0.7f, 1};
  if (!mat) return look;
  if (mat->IsKeywordEnabled("_EMISSION")) look.emission = mat->GetColor("_EmissionColor");
  look.emission.a = 0;
  std::shared_ptr<engine::Texture2D> main = mat->mainTexture();
  look.texture = painter_.TextureFor(main);
  if (look.texture) {
    Painter::Facts facts = painter_.FactsOf(main);
    look.opaqueTexture = facts.opaque;
    // A one-colour texture (a default livery) looks the same as that colour, at the cost of
    // a plain fill instead of sampling.
    if (facts.uniform) {
      look.base = Mul(look.base, facts.colour);
      look.texture = nullptr;
    }
  }
  return look;
}

void WorldDrawer::AddMesh(engine::Transform* t, const engine::Mesh& mesh,
                          const std::vector<std::shared_ptr<engine::Material>>& materials) {
  if (mesh.vertices.empty() || mesh.subMeshCount() == 0) return;
  // The bounds as a sphere: a model wholly off screen (most of a route's) costs this test only.
  Vector3 scale = t->lossyScale();
  float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  if (!SphereVisible(t->TransformPoint(mesh.boundsCentre()), mesh.boundsSize().magnitude() * 0.5f * maxScale + 0.01f))
    return;
  std::vector<Vector3>& world = scratchWorld_;
  world.clear();
  for (const Vector3& v : mesh.vertices) world.push_back(t->TransformPoint(v));
  const bool hasNormals = mesh.normals.size() == mesh.vertices.size();
  const bool hasUv = mesh.uv.size() == mesh.vertices.size();
  engine::Quaternion rot = t->rotation();
  // A mirrored object turns its faces inside out.
  const bool mirrored = scale.x * scale.y * scale.z < 0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const std::vector<int>& tris = mesh.GetTriangles(s);
    if (tris.empty()) continue;
    std::shared_ptr<engine::Material> mat =
        materials.empty() ? nullptr : materials[std::min(static_cast<size_t>(s), materials.size() - 1)];
    Look look = LookOf(mat);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      int ia = tris[i], ib = mirrored ? tris[i + 2] : tris[i + 1], ic = mirrored ? tris[i + 1] : tris[i + 2];
      Vector3 p[3] = {world[static_cast<size_t>(ia)], world[static_cast<size_t>(ib)], world[static_cast<size_t>(ic)]};
      Vector3 face = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
      if (face.sqrMagnitude() < 1e-12f) continue;
      // Clockwise seen from the front: in our left-handed space the cross product points out.
      face = face.normalized();
      Vector3 n = face;
      if (hasNormals) {
        Vector3 sum = mesh.normals[static_cast<size_t>(ia)] + mesh.normals[static_cast<size_t>(ib)] +
                      mesh.normals[static_cast<size_t>(ic)];
        if (sum.sqrMagnitude() > 1e-12f) n = (rot * sum).normalized();
      }
      Vector2 uv[3];
      if (hasUv) {
        uv[0] = mesh.uv[static_cast<size_t>(ia)];
        uv[1] = mesh.uv[static_cast<size_t>(ib)];
        uv[2] = mesh.uv[static_cast<size_t>(ic)];
      }
      if (Vector3::Dot(face, (p[0] + p[1] + p[2]) / 3.0f - view_.position) >= 0) continue;
      AddPoly(p, hasUv ? uv : nullptr, 3, n, look, kLayerObjects, false, true);
    }
  }
}

void WorldDrawer::AddRenderer(engine::Renderer* r) {
  engine::Transform* t = r->transform();
  std::string mesh;
  if (auto* mr = dynamic_cast<engine::MeshRenderer*>(r)) {
    if (mr->mesh) {
      AddMesh(t, *mr->mesh, r->sharedMaterials);
      return;
    }
    mesh = mr->meshName;
  }
  Look look = LookOf(r->sharedMaterial());
  Color base = look.base, emission = look.emission;
  SDL_Texture* tex = look.texture;

  if (mesh == "Plane" || mesh == "Quad") {
    static const std::vector<Vector2> kUv{{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    std::vector<Vector3> local = mesh == "Plane"
                                     ? std::vector<Vector3>{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}
                                     : std::vector<Vector3>{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    std::vector<Vector3> world;
    for (const Vector3& p : local) world.push_back(t->TransformPoint(p));
    Vector3 n = mesh == "Plane" ? t->up() : -t->forward();
    AddPoly(world, kUv, n, base, emission, tex, kLayerObjects, true, true);
    return;
  }
  if (mesh.empty() || mesh == "Cube") {
    AddBox(t, {}, Vector3::one(), base, emission, tex);
    return;
  }
  // A model's mesh: drawn as the volume it fills, once (a second renderer on the same body,
  // such as a coach's interior, is inside it).
  if (engine::BoxCollider* box = VolumeOf(t)) {
    if (!drawnVolumes_.insert(box).second) return;
    AddBox(box->transform(), box->center, box->size, base, emission, tex);
    return;
  }
  AddBox(t, {}, Vector3::one(), base, emission, tex);
}

void WorldDrawer::AddSolidVolumes(int mask) {
  for (engine::BoxCollider* box : engine::FindObjectsOfType<engine::BoxCollider>()) {
    if (box->isTrigger || !box->enabled() || drawnVolumes_.count(box)) continue;
    if (!LayerVisible(mask, box->gameObject()->layer)) continue;
    AddBox(box->transform(), box->center, box->size, SceneryColor(box->gameObject()->name), {}, nullptr);
  }
}

void WorldDrawer::DrawSky() {
  const float w = static_cast<float>(painter_.width()), h = static_cast<float>(painter_.height());
  Color horizon = fog_ ? fogColor_ : Color::Lerp(background_, Color::white(), 0.35f);
  Color farGround = fog_ ? Color::Lerp(fogColor_, kGround, FogFactor(view_.farPlane)) : Mul(kGround, Color{0.9f, 0.9f, 0.9f, 1});
  painter_.Clear(background_);
  // The horizon: where a level direction ahead lands on screen.
  Vector3 fwd = view_.inverseRotation.Inverse() * Vector3::forward();
  Vector3 level = Vector3{fwd.x, 0, fwd.z}.normalized();
  if (level == Vector3::zero()) level = Vector3::forward();
  Vector3 v = view_.inverseRotation * level;
  float hy = v.z > 1e-4f ? view_.cy - view_.focal * v.y / v.z : (fwd.y > 0 ? h * 2 : -h);
  hy = std::clamp(hy, -h, 2 * h);
  // Sky fading to the horizon colour over the band above the horizon, in thin plain strips
  // (plain fills cost a fraction of a shaded triangle in the software renderer).
  if (hy > 0) {
    const float top = hy - h * 0.6f;
    const int strips = 48;
    const float sh = (hy - top) / static_cast<float>(strips);
    for (int i = 0; i < strips; ++i) {
      float y0 = top + sh * static_cast<float>(i);
      if (y0 + sh <= 0) continue;
      Color c = Color::Lerp(background_, horizon, (static_cast<float>(i) + 0.5f) / static_cast<float>(strips));
      c.a = 1;
      float yTop = std::max(0.0f, std::floor(y0)), yEnd = std::ceil(y0 + sh);
      painter_.FillRect(0, yTop, w, yEnd - yTop, c);
    }
  }
  if (hy < h) painter_.FillRect(0, std::max(0.0f, hy), w, h - std::max(0.0f, hy), farGround);
}

void WorldDrawer::DrawPolys() {
  std::stable_sort(polys_.begin(), polys_.end(), [](const Poly& a, const Poly& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.depth > b.depth;
  });
  // Runs of faces with the same texture and blending go to the renderer as one batch (the
  // order within and between runs is the sorted order, so nothing is reordered).
  std::vector<SDL_Vertex> verts, fogVerts;
  std::vector<int> idx, fogIdx;
  SDL_Texture* runTexture = nullptr;
  bool runOpaque = true;
  auto flush = [&] {
    if (!idx.empty()) painter_.Triangles(verts, idx, runTexture, !runOpaque);
    // A textured face fades into the fog with a second, untextured pass over it.
    if (!fogIdx.empty()) painter_.Triangles(fogVerts, fogIdx, nullptr, true);
    verts.clear();
    idx.clear();
    fogVerts.clear();
    fogIdx.clear();
  };
  for (const Poly& p : polys_) {
    if (p.texture != runTexture || p.opaque != runOpaque || !fogIdx.empty()) {
      flush();
      runTexture = p.texture;
      runOpaque = p.opaque;
    }
    const int base = static_cast<int>(verts.size());
    bool anyFog = false;
    for (unsigned i = 0; i < p.count; ++i) {
      const Point& pt = points_[p.first + i];
      const Vector3& v = pt.view;
      SDL_FPoint pos{view_.cx + view_.focal * v.x / v.z, view_.cy - view_.focal * v.y / v.z};
      float f = FogFactor(v.magnitude());
      Color c = p.color;
      if (!p.texture) {
        c = Color::Lerp(fogColor_, p.color, f);
        c.a = p.color.a;
      }
      verts.push_back({pos, Painter::ToSdl(c), {pt.uv.x, pt.uv.y}});
      Color fc = fogColor_;
      fc.a = 0;
      if (p.texture && f < 0.995f) {
        anyFog = true;
        fc.a = (1.0f - f) * p.color.a;
      }
      fogVerts.push_back({pos, Painter::ToSdl(fc), {0, 0}});
    }
    const int n = static_cast<int>(p.count);
    for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {base, base + i, base + i + 1});
    if (anyFog) {
      for (int i = 1; i + 1 < n; ++i) fogIdx.insert(fogIdx.end(), {base, base + i, base + i + 1});
      flush();  // the fog pass goes right over its own face
    }
  }
  flush();
}

}  // namespace desktop
