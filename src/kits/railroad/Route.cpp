#include "kits/railroad/Route.h"

#include <algorithm>

#include "engine/core/GameObject.h"

using namespace engine;

namespace railroad {

const std::vector<Route::Piece>& Route::Pieces() const {
  bool fresh = chain_.size() == splines.size();
  for (size_t i = 0, p = 0; fresh && i < splines.size(); ++i) {
    const Spline* s = splines[i].get();
    if (s != chain_[i]) fresh = false;
    else if (s) fresh = p < pieces_.size() && pieces_[p++].version == s->version();
  }
  if (fresh) return pieces_;
  chain_.clear();
  pieces_.clear();
  float start = 0;
  for (const auto& ref : splines) {
    const Spline* s = ref.get();
    chain_.push_back(s);
    if (!s) continue;
    float len = s->length();
    pieces_.push_back({s, s->version(), start, len});
    start += len;
  }
  length_ = start;
  return pieces_;
}

float Route::length() const {
  Pieces();
  return length_;
}

// The first piece whose end is at or beyond `distance`; past the end, the last one.
const Route::Piece* Route::Find(const std::vector<Piece>& pieces, float distance, float& local, size_t& hint) const {
  if (pieces.empty()) return nullptr;
  auto endsBefore = [](const Piece& p, float d) { return p.start + p.length < d; };
  size_t i = hint;
  // The hinted piece is the answer when it ends at or beyond `distance` and the one before it
  // does not (the same test the search makes, so the same piece); otherwise search.
  if (!(i < pieces.size() && !endsBefore(pieces[i], distance) && (i == 0 || endsBefore(pieces[i - 1], distance)))) {
    auto it = std::lower_bound(pieces.begin(), pieces.end(), distance, endsBefore);
    if (it == pieces.end()) --it;
    i = static_cast<size_t>(it - pieces.begin());
  }
  hint = i;
  local = distance - pieces[i].start;
  return &pieces[i];
}

Vector3 Route::PointOn(const std::vector<Piece>& pieces, float distance, size_t& hint) const {
  float local;
  const Piece* p = Find(pieces, distance, local, hint);
  if (!p) return transform()->position();
  const Spline* s = p->spline;
  if (local < 0) return s->GetPoint(0) + s->GetTangent(0) * local;
  if (local > p->length) return s->GetPoint(p->length) + s->GetTangent(p->length) * (local - p->length);
  return s->GetPoint(local);
}

Vector3 Route::GetPoint(float distance) const {
  size_t hint = 0;
  return PointOn(Pieces(), distance, hint);
}

void Route::GetPoints(const float* distances, Vector3* points, int count) const {
  const auto& pieces = Pieces();
  size_t hint = 0;
  for (int i = 0; i < count; ++i) points[i] = PointOn(pieces, distances[i], hint);
}

Vector3 Route::GetTangent(float distance) const {
  float local;
  size_t hint = 0;
  const Piece* p = Find(Pieces(), distance, local, hint);
  if (!p) return transform()->forward();
  return p->spline->GetTangent(local);
}

}  // namespace railroad
