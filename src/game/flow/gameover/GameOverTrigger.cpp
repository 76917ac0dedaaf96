/*
 * Turns the collider callbacks of the end-of-route volume into a single result per trip. A physics
 * step with the locomotive at zero speed reports success, and leaving without a stop reports
 * failure; both set isStopped before calling Init, so the callbacks that follow return early. Init
 * hands the result to the panel or, for a successful round trip, starts a coroutine that waits for
 * the overlay, then has OnComplete move the train and open the latch for the return trip.
 */
#include "game/flow/gameover/GameOverTrigger.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "game/flow/gameover/GameOverManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"

using namespace engine;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace {
bool IsLoco(const Collider* c) { return c && c->gameObject() && c->gameObject()->CompareTag("Loco"); }
}  // namespace

railroad::Locomotive* GameOverTrigger::PlayerLocomotive() {
  if (!TrainManager::Instance) return nullptr;
  auto service = TrainManager::Instance->Locomotive();
  return service ? service->CurrentLocomotive().get() : nullptr;
}

void GameOverTrigger::OnTriggerStay(Collider* other) {
  if (isStopped || !IsLoco(other)) return;
  railroad::Locomotive* loco = PlayerLocomotive();
  // Returning before isStopped is set leaves the trip undecided: a later step can still find the
  // locomotive, and leaving the volume still counts as a failure.
  if (!loco) {
    Debug::LogWarning("[GameOverTrigger] no TrainManager locomotive in this scene: the trip end cannot tell a stop");
    return;
  }
  if (loco->speed != 0.0f) return;
  isStopped = true;
  Init(true);
}

// An entry ends the allowance made for the restart's jump. If the jump produced no exit, the first
// real exit of the return trip would otherwise be swallowed instead of reported as a failure.
void GameOverTrigger::OnTriggerEnter(Collider* other) {
  if (IsLoco(other)) leavingAfterRestart_ = false;
}

void GameOverTrigger::OnTriggerExit(Collider* other) {
  if (!IsLoco(other)) return;
  if (leavingAfterRestart_) {
    leavingAfterRestart_ = false;
    return;
  }
  if (isStopped) return;
  isStopped = true;
  Init(false);
}

void GameOverTrigger::Init(bool state) {
  GameOverManager* panel = GameOverManager::instance.get();
  if (!panel) {
    Debug::LogWarning("[GameOverTrigger] the scene has no GameOverManager: the trip's result is not shown");
    return;
  }
  if (CustomModeSelectionApi::RoundTripMode() && state) {
    panel->ShowLoadingPannel("Please Wait", "Round Trip Mode");
    StartRoutine(RestartAfterOverlay());
    return;
  }
  // The upper bounds are exclusive, so a success draws 1500 to 2000 coins and a failure 800 to
  // 1099.
  if (state)
    panel->ShowGameOverPannel(kCompletedHeading, kCompletedText, true, 1500, 2001, 800, 1100);
  else
    panel->ShowGameOverPannel(kFailedHeading, kFailedText, false, 1500, 2001, 800, 1100);
}

Routine GameOverTrigger::RestartAfterOverlay() {
  // The overlay covers the jump back to the start; without the restart it would stay up for good.
  co_await WaitForSeconds{GameOverManager::kLoadingFade};
  co_await NextFrame{};
  OnComplete();
}

void GameOverTrigger::OnComplete() {
  railroad::Locomotive* loco = PlayerLocomotive();
  if (loco && railroad::RouteManager::Instance) {
    railroad::RouteManager::Instance->positionAlongRails = position;
    railroad::RouteManager::Instance->ApplyRoute(loco, routeIndex, true);
  } else {
    Debug::LogWarning("[GameOverTrigger] round trip: no locomotive or route manager to restart");
  }
  if (trigger) trigger->SetPosition(triggerPosition);
  if (returnSpeedTrigger) returnSpeedTrigger->SetActive(true);
  if (GameOverManager::instance) GameOverManager::instance->DisableLoadingPannel();
  // With the flag cleared and isStopped false again, the stop that ends the return trip takes the
  // reward branch of Init instead of starting another restart.
  CustomModeSelectionApi::RoundTripMode(false);
  isStopped = false;
  leavingAfterRestart_ = true;
  for (auto& prop : disableProps)
    if (prop) prop->SetActive(false);
}
