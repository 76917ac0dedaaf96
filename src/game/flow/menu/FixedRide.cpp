/*
 * Starts a ride with a preset train along one of two paths. StartFixedRide prefers the scene's
 * selection controller: it looks the train up in the two catalogues, puts both entries into the
 * controller's services and lets PlayGame carry on. If the controller, a catalogue entry or a
 * service is absent, LoadDirectly writes the train into TrainSelector's static fields and loads
 * the route itself. Callers learn from the returned bool whether either path was taken.
 */
#include "game/flow/menu/FixedRide.h"

#include "engine/core/Debug.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/selection/CustomModeSelectionController.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/LocomotiveDB.h"

namespace menu_rides {

namespace {
constexpr const char* kLog = "[RideStart] ";

// The same train without the selection screen: the MAHAMANA rake is LHB-built, with its end
// vehicles, and both fixed locomotives are WAP-7 liveries.
bool LoadDirectly(const std::string& route) {
  LoadingScreen* loader = LoadingScreen::instance.get();
  if (!loader) {
    engine::Debug::LogError(engine::Str(kLog, "No loading screen in this scene to load \"", route, "\""));
    return false;
  }
  // The fields are written before LoadScene so that the choice is in place whenever the load
  // begins. They are the same for both fixed trains, which is why the function takes no train.
  // Mission is cleared because MissionController acts whenever it is set, and a value left from an
  // earlier mission would carry over into this ride.
  TrainSelector::locomotiveType = LocomotiveType::Wap7;
  TrainSelector::coachType = kestovarstudio::Trains::Coach::CoachType::LHB;
  TrainSelector::eogType = kestovarstudio::Trains::Coach::EOGType::LHB_EOG;
  TrainSelector::coachLimit = CustomModeSelectionController::kCoachLimit;
  TrainSelector::Mission = false;
  loader->LoadScene(route);
  return true;
}
}  // namespace

LocomotiveNames LocomotiveOf(FixedTrain train) {
  return train == FixedTrain::QuickPlay ? LocomotiveNames::WAP7_TORVE : LocomotiveNames::WAP7_KORDAN;
}

CoachNames CoachOf(FixedTrain) { return CoachNames::MAHAMANA; }

bool RidePreparing() {
  CustomModeSelectionController* selection = CustomModeSelectionController::Instance.get();
  return selection && selection->IsPreparing();
}

bool StartFixedRide(FixedTrain train, const std::string& route) {
  CustomModeSelectionController* selection = CustomModeSelectionController::Instance.get();
  if (!selection) return LoadDirectly(route);
  // Tested ahead of the fallback below, since a direct load must not start on top of a running
  // preparation.
  if (selection->IsPreparing()) return false;
  LocomotiveUiModelPtr locomotive = LocomotiveDB::instance ? LocomotiveDB::instance->Get(LocomotiveOf(train)) : nullptr;
  CoachUiModelPtr coach = CoachDB::instance ? CoachDB::instance->Get(CoachOf(train)) : nullptr;
  // Everything is checked before the first setter runs, so the controller is not left with a new
  // locomotive and an old coach.
  if (!locomotive || !coach || !selection->Locomotive() || !selection->Coach()) {
    engine::Debug::LogWarning(engine::Str(kLog, "The catalogues lack the fixed train; it goes to the route directly"));
    return LoadDirectly(route);
  }
  selection->Locomotive()->SetSelectedLocomotive(locomotive);
  selection->Coach()->SetSelectedCoach(coach);
  selection->PlayGame(route, true);
  return true;
}

}  // namespace menu_rides
