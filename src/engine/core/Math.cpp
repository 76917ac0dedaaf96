/*
 * Builds rotations from an axis, Euler angles or a look direction, blends and compares them, reads
 * them back as Euler angles, and prints the math types. A quaternion and its negation stand for
 * the same turn, which Slerp and Angle both allow for. Euler and eulerAngles are a pair: the
 * second inverts the product order of the first, so they must change together.
 */
#include "engine/core/Math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  float half = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // A length this close to zero holds no usable direction, and dividing by it would give huge or
  // NaN parts.
  if (m < 1e-9f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-12f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // With up parallel to f the cross product vanishes, so the world's forward stands in for up; if
  // f lies along that too, the X axis is taken.
  if (r.sqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::forward(), f);
  if (r.sqrMagnitude() < 1e-12f) r = Vector3::right();
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // s is four times the component being solved for, and the branches pick one well away from zero
  // to keep the divisions stable. No turn at all has trace 3, so s = 4 and w = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (cosom < 0) { b = {-b.x, -b.y, -b.z, -b.w}; cosom = -cosom; }
  float s0, s1;
  // Nearly equal rotations have sin(om) close to zero, so linear weights replace the division.
  if (1.0f - cosom > 1e-6f) {
    float om = std::acos(cosom), sinom = std::sin(om);
    s0 = std::sin((1 - t) * om) / sinom;
    s1 = std::sin(t * om) / sinom;
  } else {
    s0 = 1 - t;
    s1 = t;
  }
  return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // Rounding can push the dot product of unit quaternions just over 1, where acos gives NaN.
  d = std::min(d, 1.0f);
  return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Y * X * Z.
  Quaternion q = normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  // Near 90 degrees of pitch, yaw and roll turn about the same axis and cannot be told apart, so
  // roll is set to 0 and yaw takes the whole turn.
  if (std::fabs(sinx) >= 0.99999f) {
    ex = std::copysign(90.0f, sinx);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sinx) * Mathf::Rad2Deg;
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
  }
  auto clean = [](float a) {
    float r = Mathf::Repeat360(a);
    // Rounding noise just below zero would otherwise read as almost a full turn: -0.0005 wraps to
    // 359.9995 and comes out as 0.
    if (std::fabs(r - 360.0f) < 1e-3f || std::fabs(r) < 1e-3f) return 0.0f;
    return r;
  };
  return {clean(ex), clean(ey), clean(ez)};
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << "(" << v.x << ", " << v.y << ")"; }
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine
