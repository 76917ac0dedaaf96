// Mesh: a model's shape as plain data a front end draws: vertex positions (object space,
// metres), one normal per vertex, optional texture coordinates, and triangles grouped by
// material slot. Submesh i draws with its renderer's material i (the last material when the
// renderer has fewer), so a livery put on a model's "body" material lands on the faces of
// the body's slot. Triangles wind clockwise seen from their front (so the cross product of
// their first two edges points out of the front, in our left-handed space).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name(std::move(name)) {}

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // as many as vertices, or empty (faces then shade by their own normal)
  std::vector<Vector2> uv;       // as many as vertices, or empty (untextured)

  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  // Vertex indices of a slot's triangles, three a triangle (empty for a slot past the end).
  const std::vector<int>& GetTriangles(int submesh) const;
  // Replaces a slot's triangles; the slots up to it are made as needed. Returns false and
  // changes nothing when the list is not whole triangles or names a vertex that does not
  // exist (a mesh never holds an index a drawer could read past the end with).
  bool SetTriangles(std::vector<int> triangles, int submesh);
  int triangleCount() const;

  // The box around every vertex, in object space (zero at the origin for an empty mesh).
  Vector3 boundsCentre() const { return boundsCentre_; }
  Vector3 boundsSize() const { return boundsSize_; }
  // Recomputes the bounds after vertices changed.
  void RecalculateBounds();

 private:
  std::vector<std::vector<int>> submeshes_;
  Vector3 boundsCentre_, boundsSize_;
};

}  // namespace engine
