/*
 * Prepares the route scenes in two stages: it registers the templates and build steps that scene
 * construction draws on, then adds four named scenes to the scene manager's build list. Building a
 * route is left to the callback stored with its name.
 */
#include "game/scenes/routes/RouteScenes.h"

#include "engine/core/Scene.h"
#include "game/scenes/routes/AdSchedulingStep.h"
#include "game/scenes/routes/AnnouncementsStep.h"
#include "game/scenes/routes/CameraRigStep.h"
#include "game/scenes/routes/CustomModeStep.h"
#include "game/scenes/routes/MissionStep.h"
#include "game/scenes/routes/PauseStep.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/RouteSounds.h"
#include "game/scenes/routes/RouteWorld.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "game/scenes/routes/TripEndStep.h"

namespace game {

void RegisterRouteScenes() {
  routes::RegisterTrainTemplates();
  routes::RegisterRouteWorldSteps();
  routes::RegisterRouteSounds();
  routes::RegisterCameraRigStep();
  routes::RegisterAnnouncementsStep();
  routes::RegisterPauseStep();
  routes::RegisterAdSchedulingStep();
  routes::RegisterTripEndStep();
  routes::RegisterCustomModeStep();
  routes::RegisterMissionStep();
  // Each callback holds its own std::string copy of the name, so it keeps nothing from this loop.
  for (const char* name : {"Ayodhya", "Mumbai", "AutoMaticWaterPlant", "ShuntingYard"})
    engine::SceneManager::AddToBuild(name, [n = std::string(name)] { routes::BuildRouteScene(n); });
}

}  // namespace game
