// WorldDrawer: the active camera's view of the scene, drawn with flat-shaded polygons sorted
// far to near (a painter's algorithm; the scenes are boxes and track ribbons, so this is
// enough and runs the same in the software renderer).
//
// What is drawn:
//  - the sky (the camera's background colour, fading into the fog colour at the horizon) and
//    a ground plane around the camera;
//  - every railroad spline as ballast, sleepers and two rails;
//  - every visible MeshRenderer with a mesh, triangle by triangle: submesh i in material i (the
//    last when there are fewer), faces turned away from the camera culled, each face shaded
//    by its vertices' normals; a renderer whose bounds lie off screen costs nothing more;
//  - every other visible Renderer on a layer the camera sees: MeshRenderer::meshName "Plane"
//    (10 x 10 m in XZ), "Quad" (1 x 1 m in XY), "Cube" or no name (the unit cube). A model's
//    mesh (any other name) is drawn as the box it fills: the nearest solid (non-trigger)
//    BoxCollider on its object or above, once per collider (so a coach's interior inside its body adds nothing), else the
//    unit cube. All scale with the object. Faces take the first material's "_Color" and
//    "_MainTex", lit by the scene's directional lights and ambient light, plus
//    "_EmissionColor" when the "_EMISSION" keyword is on;
//  - solid (non-trigger) box colliders no renderer drew, on visible layers: platforms,
//    buildings, trees and bridges of a route, in a colour picked from the object's name;
//  - fog of RenderSettings (linear, exponential or squared) by distance from the camera.
// Faces are drawn far to near per face (not per object), so overlapping vehicles and a
// pantograph over its roof come out in depth order. Opaque faces (alpha 1, and a texture with
// no translucent pixel) are drawn unblended, which gives the same pixels for less work.
// The camera is the enabled camera of the highest depth (ties: the last made).
#pragma once

#include <SDL.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class BoxCollider;
class Camera;
class Transform;
class Material;
class Mesh;
class Renderer;
class Texture2D;
}  // namespace engine

namespace desktop {

class Painter;

class WorldDrawer {
 public:
  explicit WorldDrawer(Painter& painter);
  // Returns false when there is no camera to draw (the frame is then left as it is).
  bool Draw();

  // The camera Draw would use, or null.
  static engine::Camera* ActiveCamera();

 private:
  struct Poly {
    unsigned first = 0;  // into points_: view space, clipped to the near plane
    unsigned count = 0;
    engine::Color color;
    SDL_Texture* texture = nullptr;
    float depth = 0;  // sort key: distance of the centroid
    int layer = 0;    // ground, ballast, sleepers, rails, objects: lower layers draw first
    bool opaque = true;
  };
  struct Point {
    engine::Vector3 view;
    engine::Vector2 uv;
  };
  // What one material slot draws with.
  struct Look {
    engine::Color base, emission;
    SDL_Texture* texture = nullptr;
    bool opaqueTexture = true;
  };
  struct View {
    engine::Vector3 position;
    engine::Quaternion inverseRotation;
    float nearPlane = 0.3f, farPlane = 1000.0f;
    float focal = 1;  // output pixels per unit of x/z at the image centre
    float cx = 0, cy = 0;
  };
  struct Lighting {
    engine::Color ambient;
    std::vector<std::pair<engine::Vector3, engine::Color>> directional;  // direction light travels, colour x intensity
  };

  void Collect();
  void AddTracks();
  void AddGround();
  void AddRenderer(engine::Renderer* r);
  void AddMesh(engine::Transform* t, const engine::Mesh& mesh, const std::vector<std::shared_ptr<engine::Material>>& materials);
  Look LookOf(const std::shared_ptr<engine::Material>& m);
  // Whether a sphere in world space can be seen at all.
  bool SphereVisible(engine::Vector3 centre, float radius) const;
  void AddSolidVolumes(int mask);
  void AddBox(engine::Transform* t, engine::Vector3 centre, engine::Vector3 size, engine::Color base,
              engine::Color emission, SDL_Texture* texture);
  // A world-space polygon (convex, counter-clockwise seen from its front); culled when it
  // faces away and `cull`, clipped at the near plane, shaded by `normal`.
  void AddPoly(const std::vector<engine::Vector3>& world, const std::vector<engine::Vector2>& uv, engine::Vector3 normal,
               engine::Color base, engine::Color emission, SDL_Texture* texture, int layer, bool cull, bool lit);
  void AddPoly(const engine::Vector3* world, const engine::Vector2* uv, int n, engine::Vector3 normal, const Look& look,
               int layer, bool cull, bool lit);
  engine::Color Shade(engine::Vector3 normal, engine::Color base, engine::Color emission) const;
  float FogFactor(float distance) const;  // 1: no fog
  void DrawSky();
  void DrawPolys();

  Painter& painter_;
  View view_;
  Lighting light_;
  bool fog_ = false;
  engine::Color fogColor_;
  engine::Color background_;
  std::vector<Poly> polys_;
  std::vector<Point> points_;
  std::vector<engine::Vector3> scratchWorld_;  // a mesh's vertices in world space
  std::vector<engine::Vector3> scratchIn_;
  std::vector<Point> scratchClip_;
  std::set<const engine::BoxCollider*> drawnVolumes_;
};

}  // namespace desktop
