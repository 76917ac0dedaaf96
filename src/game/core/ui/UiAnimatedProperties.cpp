/*
 * Builds animated properties, each a name paired with a setter that writes one float to a UI
 * component of the object it is given. The setters hold no object of their own, so one property
 * can serve many objects, and an object without the matching component is left as it is.
 */
#include "game/core/ui/UiAnimatedProperties.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace game::UiProperties {

namespace {
AnimatedProperty AnchoredAxis(const char* name, bool y) {
  return {name, [y](GameObject& go, float v) {
            auto* rt = dynamic_cast<RectTransform*>(go.transform());
            if (!rt) return;
            // Reading the position first keeps the other axis, so x and y can be animated
            // independently.
            Vector2 p = rt->anchoredPosition();
            (y ? p.y : p.x) = v;
            rt->SetAnchoredPosition(p);
          }};
}
}  // namespace

AnimatedProperty AnchoredPositionX() { return AnchoredAxis("anchoredPosition.x", false); }
AnimatedProperty AnchoredPositionY() { return AnchoredAxis("anchoredPosition.y", true); }

AnimatedProperty CanvasGroupAlpha() {
  return {"CanvasGroup.alpha", [](GameObject& go, float v) {
            if (auto* g = go.GetComponent<CanvasGroup>()) g->alpha = v;
          }};
}

AnimatedProperty GraphicAlpha() {
  return {"Graphic.color.a", [](GameObject& go, float v) {
            // Every Graphic found gets the same alpha, and its red, green and blue stay.
            for (Graphic* g : go.GetComponents<Graphic>()) g->color.a = v;
          }};
}

}  // namespace game::UiProperties
