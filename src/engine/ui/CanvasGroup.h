// CanvasGroup: alpha and input switches for everything below an object. Groups multiply
// their alpha down the tree; a group with interactable or blocksRaycasts off turns that off
// for everything below it, up to a group that ignores its parent groups.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Combined values for the object `go`, from every enabled group on it and above.
  static float AlphaAt(const GameObject* go);
  static bool InteractableAt(const GameObject* go);
  static bool BlocksRaycastsAt(const GameObject* go);
};

}  // namespace engine
