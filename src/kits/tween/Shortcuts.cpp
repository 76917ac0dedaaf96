/*
 * Each shortcut builds a tween core that can write one property, records its target on it and
 * hands it to detail::Register. Plain properties go through Aimed with a getter and a setter,
 * while rotation, counters and typed text supply their own apply function from the eased fraction
 * and the loop number. A null target gives an empty Tween and registers nothing. The callbacks
 * hold raw pointers to engine objects, so the target's life token is set on the core before it is
 * registered; a material is held weakly instead.
 */
#include "kits/tween/Shortcuts.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace tween {

namespace {

// Registers a value tween aimed at an engine object.
template <class T>
Tween Aimed(const Object* target, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  // The callbacks may have captured this same null pointer, so they must not be handed on.
  if (!target) return Tween();
  auto core = detail::MakeValueTween<T>(std::move(get), std::move(set), end, duration);
  core->target = target;
  core->targetLife = target->lifeToken();
  detail::Register(core);
  return Tween(core);
}

// A RectTransform is brought up to date before the read. The single-axis setters use this too,
// since they write back the coordinates they do not tween.
Vector3 LocalPositionOf(Transform* t) {
  if (auto* rt = dynamic_cast<RectTransform*>(t)) rt->ForceUpdateRectTransforms();
  return t->localPosition();
}

// Brings an angle difference into -180..180, the shorter way round: 350 becomes -10 and -190
// becomes 170. Exactly 180 or -180 keeps its sign.
float WrapDelta(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

Tween RotateImpl(Transform* t, Vector3 to, float duration, RotateMode mode, bool local) {
  if (!t) return Tween();
  auto core = std::make_shared<detail::TweenCore>();
  core->duration = duration;
  core->target = t;
  core->targetLife = t->lifeToken();
  // Shared between the two callbacks: onStart fills in the angles that apply later reads.
  auto from = std::make_shared<Vector3>();
  auto end = std::make_shared<Vector3>(to);
  core->onStart = [t, from, end, mode, local] {
    *from = local ? t->localEulerAngles() : t->eulerAngles();
    if (mode == RotateMode::Fast)
      *end = *from + Vector3{WrapDelta(end->x - from->x), WrapDelta(end->y - from->y), WrapDelta(end->z - from->z)};
  };
  core->apply = [t, from, end, local](float e, int loop) {
    Vector3 step = *end - *from;
    // Each loop starts where the one before ended: from 0 to 90, halfway through loop 1 is 90 + 45
    // = 135.
    Vector3 start = *from + step * static_cast<float>(loop);
    Vector3 v = start + step * e;
    if (local)
      t->SetLocalEulerAngles(v);
    else
      t->SetEulerAngles(v);
  };
  detail::Register(core);
  return Tween(core);
}

// Tells whether a tag starts at s[i], and gives its length with both brackets. A '<' with no '>'
// within 64 bytes, or with another '<' before it, counts as plain text. `len` is written only on
// true.
bool TagAt(const std::string& s, size_t i, size_t* len) {
  if (s[i] != '<') return false;
  size_t close = s.find('>', i + 1);
  if (close == std::string::npos || close - i > 64) return false;
  if (s.find('<', i + 1) < close) return false;
  *len = close - i + 1;
  return true;
}

// Bytes in the sequence that this lead byte opens. A stray continuation byte counts as 1, so
// callers always move forward.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

Tween Move(Transform* t, Vector3 to, float d) {
  return Aimed<Vector3>(t, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, d);
}
Tween MoveX(Transform* t, float to, float d) {
  return Aimed<float>(t, [t] { return t->position().x; },
                      [t](float v) { auto p = t->position(); p.x = v; t->SetPosition(p); }, to, d);
}
Tween MoveY(Transform* t, float to, float d) {
  return Aimed<float>(t, [t] { return t->position().y; },
                      [t](float v) { auto p = t->position(); p.y = v; t->SetPosition(p); }, to, d);
}
Tween MoveZ(Transform* t, float to, float d) {
  return Aimed<float>(t, [t] { return t->position().z; },
                      [t](float v) { auto p = t->position(); p.z = v; t->SetPosition(p); }, to, d);
}
Tween LocalMove(Transform* t, Vector3 to, float d) {
  return Aimed<Vector3>(t, [t] { return LocalPositionOf(t); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, d);
}
Tween LocalMoveX(Transform* t, float to, float d) {
  return Aimed<float>(t, [t] { return LocalPositionOf(t).x; },
                      [t](float v) { auto p = LocalPositionOf(t); p.x = v; t->SetLocalPosition(p); }, to, d);
}
Tween LocalMoveY(Transform* t, float to, float d) {
  return Aimed<float>(t, [t] { return LocalPositionOf(t).y; },
                      [t](float v) { auto p = LocalPositionOf(t); p.y = v; t->SetLocalPosition(p); }, to, d);
}
Tween LocalMoveZ(Transform* t, float to, float d) {
  return Aimed<float>(t, [t] { return LocalPositionOf(t).z; },
                      [t](float v) { auto p = LocalPositionOf(t); p.z = v; t->SetLocalPosition(p); }, to, d);
}
Tween Rotate(Transform* t, Vector3 to, float d, RotateMode mode) { return RotateImpl(t, to, d, mode, false); }
Tween LocalRotate(Transform* t, Vector3 to, float d, RotateMode mode) { return RotateImpl(t, to, d, mode, true); }
Tween Scale(Transform* t, Vector3 to, float d) {
  return Aimed<Vector3>(t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, d);
}
Tween Scale(Transform* t, float to, float d) { return Scale(t, Vector3{to, to, to}, d); }
Tween AnchorPos(RectTransform* t, Vector2 to, float d) {
  return Aimed<Vector2>(t, [t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); }, to, d);
}
Tween SizeDelta(RectTransform* t, Vector2 to, float d) {
  return Aimed<Vector2>(t, [t] { return t->sizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); }, to, d);
}

Tween Tint(Graphic* g, Color to, float d) {
  // Writes alpha along with the colour, so a Fade on the same graphic would compete with it.
  return Aimed<Color>(g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, d);
}
Tween Fade(Graphic* g, float to, float d) {
  return Aimed<float>(g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, d);
}
Tween Fade(CanvasGroup* g, float to, float d) {
  return Aimed<float>(g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, d);
}

std::string FormatThousands(long long value) {
  bool negative = value < 0;
  // Through unsigned so the most negative value does not overflow.
  unsigned long long mag = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(mag);
  std::string out;
  // Digits before the first comma, 0 when the count divides by three. For 1234567 this is 1, which
  // puts commas before indexes 1 and 4: 1,234,567.
  int lead = static_cast<int>(digits.size() % 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

Tween Counter(Text* label, long long from, long long to, float d, bool sep) {
  if (!label) return Tween();
  auto core = std::make_shared<detail::TweenCore>();
  core->duration = d;
  core->target = label;
  core->targetLife = label->lifeToken();
  core->apply = [label, from, to, sep](float e, int loop) {
    double span = static_cast<double>(to - from);
    // Later loops count on by the same span: from 0 to 100, halfway through loop 1 shows 150. An
    // ease that overshoots carries the number past `to` for a while.
    long long v = std::llround(static_cast<double>(from) + span * (loop + static_cast<double>(e)));
    label->text = sep ? FormatThousands(v) : std::to_string(v);
  };
  detail::Register(core);
  return Tween(core);
}

Tween FloatCounter(Text* label, float from, float to, float d, int decimals) {
  if (!label) return Tween();
  // Nine decimals at most also keeps the printed fraction well inside the 32-byte buffer.
  decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
  auto core = std::make_shared<detail::TweenCore>();
  core->duration = d;
  core->target = label;
  core->targetLife = label->lifeToken();
  core->apply = [label, from, to, decimals](float e, int loop) {
    double v = from + (static_cast<double>(to) - from) * (loop + static_cast<double>(e));
    double scale = std::pow(10.0, decimals);
    // Rounds before splitting so that a carry reaches the whole part: 1.996 at two decimals
    // becomes 2 and ".00", where splitting first would show 1.00.
    double r = std::round(v * scale) / scale;
    double whole = std::trunc(r);
    std::string s = FormatThousands(static_cast<long long>(whole));
    // A whole part of zero loses the sign, so -0.25 needs it put back. A value that rounded to
    // zero is not below 0 and stays unsigned.
    if (r < 0 && whole == 0) s = "-" + s;
    if (decimals > 0) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(r - whole));
      s += std::string(buf).substr(1);  // ".25"
    }
    label->text = s;
  };
  detail::Register(core);
  return Tween(core);
}

// Counts code points outside tags. It must step through the string as TypedPrefix does, or
// TypeText would finish early or late.
int TypedLength(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size();) {
    size_t len;
    if (TagAt(s, i, &len)) {
      i += len;
      continue;
    }
    i += Utf8Length(static_cast<unsigned char>(s[i]));
    ++n;
  }
  return n;
}

std::string TypedPrefix(const std::string& s, int count) {
  std::string out;
  int n = 0;
  for (size_t i = 0; i < s.size();) {
    size_t len;
    if (TagAt(s, i, &len)) {
      // Tags are copied without being counted. As the loop stops only at the next character, tags
      // right after the last shown one are included: "<b>Hi</b>" with a count of 2 comes out
      // whole, with 1 as "<b>H".
      out.append(s, i, len);
      i += len;
      continue;
    }
    if (n >= count) break;
    // A sequence cut off at the end of the string is limited to the bytes that are left.
    len = std::min(Utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
    out.append(s, i, len);
    i += len;
    ++n;
  }
  return out;
}

Tween TypeText(Text* label, std::string to, float d) {
  if (!label) return Tween();
  auto core = std::make_shared<detail::TweenCore>();
  core->duration = d;
  core->target = label;
  core->targetLife = label->lifeToken();
  int total = TypedLength(to);
  core->apply = [label, to, total](float e, int) {
    // The small addition keeps a product just under a whole number, such as 2.9999998, from
    // showing one character too few. The loop number is ignored, so each loop types the text
    // afresh.
    int shown = static_cast<int>(std::floor(e * static_cast<float>(total) + 1e-4f));
    label->text = shown >= total ? to : TypedPrefix(to, shown);
  };
  detail::Register(core);
  return Tween(core);
}

Tween Tint(const std::shared_ptr<Material>& m, Color to, const std::string& property, float d) {
  if (!m) return Tween();
  // The callbacks do not keep the material alive: once it is gone, the getter returns a default
  // colour and the setter does nothing.
  std::weak_ptr<Material> weak = m;
  auto core = detail::MakeValueTween<Color>(
      [weak, property] {
        auto mat = weak.lock();
        return mat ? mat->GetColor(property) : Color{};
      },
      [weak, property](Color c) {
        if (auto mat = weak.lock()) mat->SetColor(property, c);
      },
      to, d);
  core->target = m.get();
  // A material is tracked through its shared pointer, where the other shortcuts use a life token.
  core->sharedTarget = m;
  core->watchesShared = true;
  detail::Register(core);
  return Tween(core);
}

}  // namespace tween
