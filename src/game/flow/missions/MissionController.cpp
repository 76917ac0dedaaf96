/*
 * Opens the chosen mission when the driving scene starts, and does nothing for a ride with
 * TrainSelector::Mission unset. Awake overrides the pantograph panel; the routine from Start then
 * hides EngineStart, activates the mission's object and, after a delay, plays the first dialogue
 * line.
 */
#include "game/flow/missions/MissionController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/missions/Dilouge.h"

using namespace engine;

void MissionController::Awake() {
  if (!TrainSelector::Mission) return;
  if (TrainUiController* ui = TrainUiController::Instance.get()) ui->overridePantographUI(true);
  else Debug::LogWarning("[MissionController] No driving controls in this scene to start the mission without the pantograph panel");
}

void MissionController::Start() { StartRoutine(StartMission()); }

Routine MissionController::StartMission() {
  if (!TrainSelector::Mission) co_return;
  if (EngineStart) EngineStart->SetActive(false);
  for (size_t i = 0; i < mission.size(); ++i) {
    // Only the entry at MissionsIndex gets past this test, so the wait below happens at most once.
    // An index outside the list activates nothing and plays no line.
    if (static_cast<int>(i) != TrainSelector::MissionsIndex) continue;
    if (mission[i]) mission[i]->SetActive(true);
    co_await WaitForSeconds{kDialogueDelay};
    if (Dilouge::instance) Dilouge::instance->PlayDialogue(0);
    else Debug::LogWarning("[MissionController] No dialogue in this scene for the mission's first line");
  }
  // Comes after the dialogue delay for a matching mission, or straight away when no entry matched.
  if (OnDontShowDetails.HasSubscribers()) OnDontShowDetails.Invoke("N/A", false);
}
