// Graphic: the base of everything a canvas draws (Image, RawImage, Text). It owns a colour, a
// raycast-target switch and a mesh that front ends draw. The mesh is rebuilt on request: the
// graphic fills its own vertices, then every mesh effect (BaseMeshEffect) on the same object
// rewrites them in component order, as a gradient tint does with vertex colours.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;

struct UIVertex {
  Vector3 position;  // local to the graphic's RectTransform
  Color color = Color::white();
  Vector2 uv0;
};

// The vertices and triangles of one graphic, as a mesh effect edits them.
class VertexHelper {
 public:
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void PopulateUIVertex(UIVertex& v, int i) const { v = verts_.at(static_cast<size_t>(i)); }
  void SetUIVertex(const UIVertex& v, int i) { verts_.at(static_cast<size_t>(i)) = v; }
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddVert(Vector3 position, Color color, Vector2 uv) { verts_.push_back({position, color, uv}); }
  void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
  void Clear() { verts_.clear(); indices_.clear(); }
  const std::vector<UIVertex>& vertices() const { return verts_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

class Graphic;

// A component that rewrites the mesh of the Graphic on its object whenever it is rebuilt.
// Effects decide for themselves whether to act while disabled (most do nothing then).
class BaseMeshEffect : public Component {
 public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  Graphic* graphic() const;
  // Enabled and on an active object.
  bool IsActive() const { return isActiveAndEnabled(); }
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Off: the graphic is drawn but never hit by a raycast (clicks pass through it).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The top-most canvas above this graphic; null when there is none.
  Canvas* canvas() const;

  // Rebuilds and returns the mesh: own vertices, then every mesh effect on this object.
  const VertexHelper& GetMesh();
  // The colour front ends draw: colour with alpha times every canvas group above.
  Color drawColor() const;
  // Drawn at all: active, enabled, with an enabled canvas above.
  bool IsDrawn() const;
  // Whether a press at this screen point lands on this graphic (inside its rectangle).
  virtual bool Raycast(Vector2 screenPoint) const;

 protected:
  // Default: one quad over the rectangle in `color`.
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  VertexHelper mesh_;
};

}  // namespace engine
