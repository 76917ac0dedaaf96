// Names of the object model, for headers that only hold pointers or Refs to its types; code
// that uses their members includes engine/core/GameObject.h.
#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Object;
class GameObject;
class Component;
class Transform;
}  // namespace engine
