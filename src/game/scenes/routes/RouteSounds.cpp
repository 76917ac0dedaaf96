#include "game/scenes/routes/RouteSounds.h"

#include "engine/core/GameObject.h"
#include "game/driving/audio/TrackSoundManager.h"
#include "game/scenes/routes/RouteBuilder.h"

namespace game::routes {

void RegisterRouteSounds() {
  AddRouteBuildStep("Sounds", [](RouteSceneObjects&) {
    engine::GameObject::Create("TrackSoundManager")->AddComponent<TrackSoundManager>();
  });
}

}  // namespace game::routes
