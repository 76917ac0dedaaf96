// A track-side trigger volume of a route scene that raises OnAdLoad once, when the player's
// locomotive (a collider tagged "Loco") first enters it. Its handlers are bound by the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class AdPreloadTrigger : public engine::Component {
 public:
  engine::SceneEvent<> OnAdLoad;
  bool isDone = false;

  void OnTriggerEnter(engine::Collider* other) override;
};
