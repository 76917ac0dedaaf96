#include "game/scenes/routes/PauseStep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/pause/PauseScreen.h"
#include "game/scenes/routes/RouteBuilder.h"

namespace game::routes {

void RegisterPauseStep() {
  AddRouteBuildStep("Pause", [](RouteSceneObjects& o) {
    engine::Transform* controls = o.canvas ? o.canvas->transform()->Find("Controls") : nullptr;
    // Photo mode finds its cameras through the scene's camera manager, so it needs no list.
    flow::BuildPauseScreen(controls ? controls->gameObject() : nullptr);
  });
}

}  // namespace game::routes
