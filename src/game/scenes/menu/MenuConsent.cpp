#include "game/scenes/menu/MenuConsent.h"

#include "engine/core/GameObject.h"
#include "game/services/engagement/GdprCompliance.h"
#include "game/services/engagement/UmpManager.h"

namespace game {

void BuildMenuConsent() {
  auto* ump = engine::GameObject::Create("UmpManager")->AddComponent<UmpManager>();
  // Debug geography and test devices stay off in shipped scene data.
  ump->isdebug = false;

  engine::GameObject* camera = engine::GameObject::Create("MenuCamera");
  auto* firstRun = engine::GameObject::Create("GdprCompliance")->AddComponent<GdprCompliance>();
  firstRun->cameraTransform = camera->transform();
  firstRun->moveDistanceZ = 20;
  firstRun->animationDuration = 1.9f;
}

}  // namespace game
