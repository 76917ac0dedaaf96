// The route build step that gives every route scene its pause menu and photo mode (see
// game/flow/pause/PauseScreen.h).
#pragma once

namespace game::routes {

void RegisterPauseStep();

}  // namespace game::routes
