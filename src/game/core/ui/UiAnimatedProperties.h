// Float properties of UI objects that an animator state's motion can write (motions are
// described in engine/anim/Animator.h). Each writer leaves an object without the component
// untouched.
#pragma once

#include "engine/anim/Animator.h"

namespace game::UiProperties {

// The RectTransform's anchoredPosition, in canvas units.
engine::AnimatedProperty AnchoredPositionX();
engine::AnimatedProperty AnchoredPositionY();
// The alpha of the object's CanvasGroup (everything below it fades with it).
engine::AnimatedProperty CanvasGroupAlpha();
// The colour alpha of every Graphic on the object.
engine::AnimatedProperty GraphicAlpha();

}  // namespace game::UiProperties
