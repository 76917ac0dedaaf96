#include "game/services/ads/AdPreloadTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void AdPreloadTrigger::OnTriggerEnter(engine::Collider* other) {
  if (isDone || !other || !other->gameObject() || !other->gameObject()->CompareTag("Loco")) return;
  // Marked first: a handler that moves the train back through the volume must not raise it again.
  isDone = true;
  OnAdLoad.Invoke();
}
