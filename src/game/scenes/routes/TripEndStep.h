// The route build step that gives every route scene its trip-end panel (GameOverManager, see
// game/flow/gameover/TripEndScreen.h) and, where the layout has a trip-end volume, the
// GameOverTrigger on it. The round trip restarts the train where the layout starts it.
#pragma once

namespace game::routes {

void RegisterTripEndStep();

}  // namespace game::routes
