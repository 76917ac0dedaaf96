#include "game/scenes/routes/TripEndStep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/gameover/GameOverTrigger.h"
#include "game/flow/gameover/TripEndScreen.h"
#include "game/scenes/routes/RouteBuilder.h"

namespace game::routes {

void RegisterTripEndStep() {
  AddRouteBuildStep("TripEnd", [](RouteSceneObjects& o) {
    flow::BuildTripEndScreen();
    if (!o.tripEnd || !o.layout) return;
    auto* trigger = o.tripEnd->AddComponent<GameOverTrigger>();
    trigger->routeIndex = o.layout->train.track;
    trigger->position = o.layout->train.position;
    trigger->trigger = o.tripEnd->transform();
    // The restart puts the train back at its start facing the same way, so the next trip ends
    // at this same volume.
    trigger->triggerPosition = o.tripEnd->transform()->position();
  });
}

}  // namespace game::routes
