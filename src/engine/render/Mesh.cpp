/*
 * Stores triangle lists by submesh, checking their indices against the current vertices, and
 * derives the triangle count and bounds from what is held.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
  // A lasting empty list gives a bad index something to refer to.
  static const std::vector<int> kNone;
  if (submesh < 0 || submesh >= subMeshCount()) return kNone;
  return submeshes_[static_cast<size_t>(submesh)];
}

bool Mesh::SetTriangles(std::vector<int> triangles, int submesh) {
  // All checks come before any write, so a refused list leaves the mesh unchanged.
  if (submesh < 0 || triangles.size() % 3 != 0) return false;
  const int count = static_cast<int>(vertices.size());
  if (std::any_of(triangles.begin(), triangles.end(), [count](int i) { return i < 0 || i >= count; })) return false;
  // Setting submesh 2 on an empty mesh creates 0 and 1 as empty lists.
  if (submesh >= subMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
  submeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
  return true;
}

int Mesh::triangleCount() const {
  size_t n = 0;
  for (const auto& s : submeshes_) n += s.size() / 3;
  return static_cast<int>(n);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsCentre_ = boundsSize_ = Vector3::zero();
    return;
  }
  Vector3 lo = vertices.front(), hi = vertices.front();
  for (const Vector3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // An axis from -1 to 3 gives centre 1 and size 4.
  boundsCentre_ = (lo + hi) * 0.5f;
  boundsSize_ = hi - lo;
}

}  // namespace engine
