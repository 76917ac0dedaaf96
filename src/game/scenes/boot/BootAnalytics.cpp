/*
 * Creates one object carrying FirebaseInit; callers get no handle to it.
 */
#include "game/scenes/boot/BootAnalytics.h"

#include "engine/core/GameObject.h"
#include "game/services/engagement/FirebaseInit.h"

namespace game {

void BuildFirebaseInit() { engine::GameObject::Create("FirebaseInit")->AddComponent<FirebaseInit>(); }

}  // namespace game
