/*
 * Turns the locomotive's entry into a marker's trigger volume into one static event, so a listener
 * subscribes once instead of once per marker.
 */
#include "game/driving/controls/HUDTrainStatus.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/physics/Collider.h"

engine::Event<const std::string&, const std::string&, HUDTrainStatus*, HUDTrainStatus*> HUDTrainStatus::OnValueChange;

namespace {
engine::StaticReset staticReset("HUDTrainStatus", [] { HUDTrainStatus::OnValueChange.Clear(); });
}  // namespace

void HUDTrainStatus::OnTriggerEnter(engine::Collider* other) {
  // Colliders without the tag leave the HUD unchanged.
  if (!other || !other->gameObject()->CompareTag("Loco")) return;
  if (OnValueChange.HasSubscribers())
    OnValueChange.Invoke(StationName, SpeedLimit, upcomingHUDTrainStatus.get(), this);
}
