#include "kits/railroad/Route.h"

#include "engine/core/GameObject.h"

using namespace engine;

namespace railroad {

float Route::length() const {
  float total = 0;
  for (const auto& s : splines)
    if (s) total += s->length();
  return total;
}

bool Route::Find(float distance, const Spline*& spline, float& local) const {
  spline = nullptr;
  const Spline* last = nullptr;
  float start = 0;
  for (const auto& ref : splines) {
    const Spline* s = ref.get();
    if (!s) continue;
    float len = s->length();
    if (!spline && distance <= start + len) {
      spline = s;
      local = distance - start;
      return true;
    }
    start += len;
    last = s;
  }
  if (!last) return false;
  spline = last;
  local = distance - (start - last->length());
  return true;
}

Vector3 Route::GetPoint(float distance) const {
  const Spline* s;
  float local;
  if (!Find(distance, s, local)) return transform()->position();
  if (local < 0) return s->GetPoint(0) + s->GetTangent(0) * local;
  if (local > s->length()) return s->GetPoint(s->length()) + s->GetTangent(s->length()) * (local - s->length());
  return s->GetPoint(local);
}

Vector3 Route::GetTangent(float distance) const {
  const Spline* s;
  float local;
  if (!Find(distance, s, local)) return transform()->forward();
  return s->GetTangent(local);
}

}  // namespace railroad
