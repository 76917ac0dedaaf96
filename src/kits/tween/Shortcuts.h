// Tweens of engine objects. Each targets the object passed (Kill(thatObject) stops it) and
// stops silently when that object is destroyed. Durations in seconds; angles in degrees.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "kits/tween/Tween.h"

namespace engine {
class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;
class Text;
class Material;
}  // namespace engine

namespace tween {

enum class RotateMode {
  Fast,           // the shortest way to the end angle on each axis
  FastBeyond360,  // the Euler angles as given, so 720 turns twice
};

// --- Transforms ---
Tween Move(engine::Transform* t, engine::Vector3 to, float duration);
Tween MoveX(engine::Transform* t, float to, float duration);
Tween MoveY(engine::Transform* t, float to, float duration);
Tween MoveZ(engine::Transform* t, float to, float duration);
Tween LocalMove(engine::Transform* t, engine::Vector3 to, float duration);
Tween LocalMoveX(engine::Transform* t, float to, float duration);
Tween LocalMoveY(engine::Transform* t, float to, float duration);
Tween LocalMoveZ(engine::Transform* t, float to, float duration);
Tween Rotate(engine::Transform* t, engine::Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(engine::Transform* t, engine::Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Scale(engine::Transform* t, engine::Vector3 to, float duration);
Tween Scale(engine::Transform* t, float to, float duration);
// The anchored position of a UI rectangle.
Tween AnchorPos(engine::RectTransform* t, engine::Vector2 to, float duration);
Tween SizeDelta(engine::RectTransform* t, engine::Vector2 to, float duration);

// --- UI ---
// Colour of an image or label (alpha included).
Tween Tint(engine::Graphic* g, engine::Color to, float duration);
// Alpha of an image or label.
Tween Fade(engine::Graphic* g, float to, float duration);
// Alpha of a canvas group.
Tween Fade(engine::CanvasGroup* g, float to, float duration);
// Counts an integer on a label from `from` to `to`, written with "," between thousands
// whatever the device's language ("12,500", "-1,000").
Tween Counter(engine::Text* label, long long from, long long to, float duration, bool thousandsSeparator = true);
// Counts a number with `decimals` digits after the point (thousands separated by ",").
Tween FloatCounter(engine::Text* label, float from, float to, float duration, int decimals = 0);
// Types `to` into the label character by character; rich-text tags appear whole.
Tween TypeText(engine::Text* label, std::string to, float duration);

// --- Materials (held by shared_ptr; the tween stops when the material is freed) ---
// A colour property ("_Color", "_EmissionColor").
Tween Tint(const std::shared_ptr<engine::Material>& m, engine::Color to, const std::string& property, float duration);

// Text helpers shared with game code.
std::string FormatThousands(long long value);
// UTF-8 aware: the first `count` characters of `s`, keeping every rich-text tag met on the way.
std::string TypedPrefix(const std::string& s, int count);
// Characters of `s` outside rich-text tags.
int TypedLength(const std::string& s);

}  // namespace tween
