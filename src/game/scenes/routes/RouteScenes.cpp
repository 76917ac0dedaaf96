#include "game/scenes/routes/RouteScenes.h"

namespace game {

void RegisterRouteScenes() {}

}  // namespace game
