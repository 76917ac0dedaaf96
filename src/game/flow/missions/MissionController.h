// MissionController: the route scene's mission starter. When the hand-off record marks a
// mission (TrainSelector::Mission), it tells the driving controls at its creation to leave the
// start-up pantograph panel alone, and when the scene starts it hides the engine-start panel,
// switches on the object of mission TrainSelector::MissionsIndex, waits 1.9 s and plays line 0
// of the scene's Dilouge; then it has the HUD blank its station details. Without a mission it
// does nothing at all.
//
// Built after the driving controls, so TrainUiController::Instance exists at its creation.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticReset.h"

class MissionController : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  std::vector<engine::Ref<engine::GameObject>> mission;  // one per mission index
  engine::Ref<engine::GameObject> EngineStart;           // the engine-start panel

  static constexpr float kDialogueDelay = 1.9f;  // scaled seconds

  // (text, show flag): a mission start raises ("N/A", false) to blank and freeze the HUD's
  // station details.
  static inline engine::Event<const std::string&, bool> OnDontShowDetails;

  void Awake() override;
  void Start() override;

 private:
  engine::Routine StartMission();
};

// This class's header registers the reset, so every program that uses the event has it.
inline engine::StaticReset missionControllerStaticReset("MissionController",
                                                        [] { MissionController::OnDontShowDetails.Clear(); });
