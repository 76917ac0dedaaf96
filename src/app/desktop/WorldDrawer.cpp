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
  for (engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
    if (!r->isVisible() || !LayerVisible(mask, r->gameObject()->layer)) continue;
    AddRenderer(r);
  }
  AddSolidVolumes(mask);
}

void WorldDrawer::AddPoly(const std::vector<Vector3>& world, const std::vector<Vector2>& uv, Vector3 normal, Color base,
                          Color emission, SDL_Texture* texture, int layer, bool cull, bool lit) {
  if (world.size() < 3) return;
  Vector3 centre;
  for (const Vector3& p : world) centre += p;
  centre = centre / static_cast<float>(world.size());
  if (cull && Vector3::Dot(normal, centre - view_.position) >= 0) return;

  // To view space, then clip against the near plane (Sutherland-Hodgman, one plane).
  std::vector<Vector3> in;
  in.reserve(world.size());
  for (const Vector3& p : world) in.push_back(view_.inverseRotation * (p - view_.position));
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
  const float n = view_.nearPlane;
  for (size_t i = 0; i < in.size(); ++i) {
    size_t j = (i + 1) % in.size();
    const Vector3 &a = in[i], &b = in[j];
    Vector2 ua = i < uv.size() ? uv[i] : Vector2{}, ub = j < uv.size() ? uv[j] : Vector2{};
    bool ain = a.z >= n, bin = b.z >= n;
    if (ain) {
      poly.view.push_back(a);
      poly.uv.push_back(ua);
    }
    if (ain != bin) {
      float t = (n - a.z) / (b.z - a.z);
      poly.view.push_back(Vector3::LerpUnclamped(a, b, t));
      poly.uv.push_back(ua + (ub - ua) * t);
    }
  }
  if (poly.view.size() < 3) return;
  Vector3 vc;
  for (const Vector3& v : poly.view) vc += v;
  poly.depth = (vc / static_cast<float>(poly.view.size())).magnitude();
  poly.color = lit ? Shade(normal, base, emission) : base;
  poly.texture = texture;
  poly.layer = layer;
  polys_.push_back(std::move(poly));
}

void WorldDrawer::AddGround() {
  // A square of cells around the camera, at the height of the nearest track (or below the
  // camera when there is none), so the world does not float in the sky.
  float groundY = view_.position.y - 1.7f;
  float best = 1e30f;
  for (railroad::Spline* s : engine::FindObjectsOfType<railroad::Spline>()) {
    float len = s->length();
    for (float d = 0; d <= len; d += 25.0f) {
      Vector3 p = s->GetPoint(d);
      float dist = (Vector2{p.x - view_.position.x, p.z - view_.position.z}).magnitude();
      if (dist < best) {
        best = dist;
        groundY = p.y - 0.45f;
      }
    }
  }
  const float cell = 100.0f;
  const int half = 12;
  float ox = std::floor(view_.position.x / cell) * cell, oz = std::floor(view_.position.z / cell) * cell;
  for (int i = -half; i < half; ++i)
    for (int k = -half; k < half; ++k) {
      float x0 = ox + static_cast<float>(i) * cell, z0 = oz + static_cast<float>(k) * cell;
      std::vector<Vector3> q{{x0, groundY, z0}, {x0, groundY, z0 + cell}, {x0 + cell, groundY, z0 + cell}, {x0 + cell, groundY, z0}};
      // A faint checker so motion over the ground can be seen.
      Color c = ((i + k) & 1) ? kGround : Color{kGround.r * 0.94f, kGround.g * 0.94f, kGround.b * 0.94f, 1};
      AddPoly(q, {}, Vector3::up(), c, {}, nullptr, kLayerGround, false, true);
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

void WorldDrawer::AddRenderer(engine::Renderer* r) {
  engine::Transform* t = r->transform();
  std::shared_ptr<engine::Material> mat = r->sharedMaterial();
  Color base = mat ? mat->color() : Color{0.7f, 0.7f, 0.7f, 1};
  Color emission;
  SDL_Texture* tex = nullptr;
  if (mat) {
    if (mat->IsKeywordEnabled("_EMISSION")) emission = mat->GetColor("_EmissionColor");
    tex = painter_.TextureFor(mat->mainTexture());
  }
  emission.a = 0;
  std::string mesh;
  if (auto* mr = dynamic_cast<engine::MeshRenderer*>(r)) mesh = mr->meshName;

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
  // Sky fading to the horizon colour, then the distant ground below the horizon.
  std::vector<SDL_Vertex> sky{
      {{0, std::min(hy - h * 0.6f, 0.0f)}, Painter::ToSdl(background_), {0, 0}},
      {{w, std::min(hy - h * 0.6f, 0.0f)}, Painter::ToSdl(background_), {0, 0}},
      {{w, hy}, Painter::ToSdl(horizon), {0, 0}},
      {{0, hy}, Painter::ToSdl(horizon), {0, 0}},
  };
  if (hy > 0) {
    float top = hy - h * 0.6f;
    sky[0].position.y = sky[1].position.y = top;
    painter_.Triangles(sky, {0, 1, 2, 2, 3, 0});
  }
  if (hy < h) painter_.FillRect(0, std::max(0.0f, hy), w, h - std::max(0.0f, hy), farGround);
}

void WorldDrawer::DrawPolys() {
  std::stable_sort(polys_.begin(), polys_.end(), [](const Poly& a, const Poly& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.depth > b.depth;
  });
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  std::vector<SDL_Vertex> fogVerts;
  for (const Poly& p : polys_) {
    verts.clear();
    idx.clear();
    fogVerts.clear();
    bool anyFog = false;
    for (size_t i = 0; i < p.view.size(); ++i) {
      const Vector3& v = p.view[i];
      SDL_FPoint pos{view_.cx + view_.focal * v.x / v.z, view_.cy - view_.focal * v.y / v.z};
      float f = FogFactor(v.magnitude());
      Color c = p.color;
      if (!p.texture) {
        c = Color::Lerp(fogColor_, p.color, f);
        c.a = p.color.a;
      }
      SDL_Vertex sv{pos, Painter::ToSdl(c), {p.uv[i].x, p.uv[i].y}};
      verts.push_back(sv);
      if (p.texture && f < 0.995f) {
        anyFog = true;
        Color fc = fogColor_;
        fc.a = (1.0f - f) * p.color.a;
        fogVerts.push_back({pos, Painter::ToSdl(fc), {0, 0}});
      } else {
        Color fc = fogColor_;
        fc.a = 0;
        fogVerts.push_back({pos, Painter::ToSdl(fc), {0, 0}});
      }
    }
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    painter_.Triangles(verts, idx, p.texture);
    // A textured face fades into the fog with a second, untextured pass over it.
    if (anyFog) painter_.Triangles(fogVerts, idx, nullptr);
  }
}

}  // namespace desktop
