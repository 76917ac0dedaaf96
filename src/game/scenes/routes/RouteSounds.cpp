#include "game/scenes/routes/RouteSounds.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/audio/BaseSoundPacks.h"
#include "game/driving/audio/HonkXPSystem.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/audio/HornsManager.h"
#include "game/driving/audio/TrackSoundManager.h"
#include "game/scenes/routes/RouteBuilder.h"

using namespace engine;

namespace game::routes {

namespace {

// A horn button among the driving controls, beside the throttle; its pointer events drive the
// HornController on it.
HornController* HornButton(GameObject* controls, const char* name, const char* caption, float y) {
  Button* button =
      ui::MakeButton(name, controls, {.anchor = ui::kBottomRight, .pos = {-330, y}, .size = {180, 110}},
                     {.caption = caption, .color = {0.55f, 0.2f, 0.2f, 1}});
  auto* horn = button->gameObject()->AddComponent<HornController>();
  button->onPointerDown.AddPersistentListener(ui::Call(horn, &HornController::OnPointerDown));
  button->onPointerUp.AddPersistentListener(ui::Call(horn, &HornController::OnPointerUp));
  return horn;
}

}  // namespace

void RegisterRouteSounds() {
  AddRouteBuildStep("Sounds", [](RouteSceneObjects& o) {
    // Before the loaders wake: they read the hand-off record in their Awake and OnCoachSpawn.
    driving::FillBaseSoundPacks();
    GameObject::Create("TrackSoundManager")->AddComponent<TrackSoundManager>();
    auto* horns = GameObject::Create("HornsManager")->AddComponent<HornsManager>();
    Transform* controls = o.canvas ? o.canvas->transform()->Find("Controls") : nullptr;
    if (controls) {
      horns->controllerA = HornButton(controls->gameObject(), "HornA", "Horn A", 330);
      horns->controllerB = HornButton(controls->gameObject(), "HornB", "Horn B", 200);
    }
    GameObject::Create("HonkXPSystem")->AddComponent<HonkXPSystem>();
  });
}

}  // namespace game::routes
