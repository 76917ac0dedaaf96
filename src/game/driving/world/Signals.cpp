/*
 * Runs the signal episode through trigger entries, with EnableSignal's canGo as the link between
 * the parts. The AI train's entry, or ClearWithoutTraffic, sets canGo and turns the lamps green;
 * SignalChecker reads it when the locomotive arrives and ends the trip if it is still false. The
 * outcome therefore depends on which train reaches its volume first.
 */
#include "game/driving/world/Signals.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/core/economy/XpManager.h"
#include "game/driving/world/TrackSide.h"
#include "game/flow/gameover/GameOverManager.h"

using namespace engine;

namespace {

bool Tagged(Collider* other, const char* tag) { return other && other->gameObject()->CompareTag(tag); }

void SetLamp(const Ref<GameObject>& lamp, bool on) {
  if (lamp) lamp->SetActive(on);
}

}  // namespace

void signalcontrol::OverrideSignal(SignalType type) {
  switch (type) {
    case SignalType::Red:
      SetLamp(Red, true);
      SetLamp(Green, false);
      SetLamp(Yellow, false);
      break;
    case SignalType::Green:
      SetLamp(Green, true);
      SetLamp(Red, false);
      SetLamp(Yellow, false);
      break;
    case SignalType::Yellow:
      SetLamp(Yellow, true);
      SetLamp(Red, false);
      SetLamp(Green, false);
      break;
  }
}

void signalcontrol::OnTriggerEnter(Collider* other) {
  if (!Tagged(other, "Loco") || !CanOverrideSignal) return;
  SetLamp(Red, true);
  SetLamp(Green, false);
}

void EnableSignal::OnTriggerEnter(Collider* other) {
  // Every vehicle of the AI train carries the tag; the signal clears (and pays) once.
  if (!Tagged(other, "Traffic") || canGo) return;
  // The lamps are optional: without a signalcontrol, canGo still opens the way.
  if (signalcontrol) signalcontrol->OverrideSignal(SignalType::Green);
  canGo = true;
  trackside::ShowBanner("Message", "Well done!", 4.0f);
  int xp = Random::Range(400, 1000);
  if (XpManager::Instance) XpManager::Instance->Add(xp);
}

// Setting canGo also makes a later "Traffic" entry return early, so no banner or XP can follow.
void EnableSignal::ClearWithoutTraffic() {
  if (signalcontrol) signalcontrol->OverrideSignal(SignalType::Green);
  canGo = true;
}

void SignalChecker::OnTriggerEnter(Collider* other) {
  if (!Tagged(other, "Loco") || failed_ || !enableSignal || enableSignal->canGo) return;
  // Set before the result is shown, so further "Loco" colliders entering cannot fail the trip
  // again. A checker with no enableSignal never gets this far.
  failed_ = true;
  if (GameOverManager::instance)
    GameOverManager::instance->ShowGameOverPannel("Trip Failed", "OOPS! trip hase been failed", false, 1500, 2001, 800,
                                                  1100);
  else
    Debug::LogWarning("[SignalChecker] red signal passed but the scene has no GameOverManager");
}

// A scene without a player locomotive logs the failure line, since PlayerStanding is false then.
void RailwaySignal::OnTriggerEnter(Collider* other) {
  if (!Tagged(other, "Loco")) return;
  if (trackside::PlayerStanding())
    Debug::Log("<color=yellow>Train Stopped correctly</color>");
  else
    Debug::Log("<color=red>Train failed to Stop</color>");
}
