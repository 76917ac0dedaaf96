#include "game/driving/controls/HUDTrainStatus.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void HUDTrainStatus::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Loco")) return;
  if (OnValueChange.HasSubscribers())
    OnValueChange.Invoke(StationName, SpeedLimit, upcomingHUDTrainStatus.get(), this);
}
