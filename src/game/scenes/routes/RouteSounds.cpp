#include "game/scenes/routes/RouteSounds.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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
  GameObject* go = GameObject::CreateWith<RectTransform>(name, controls->transform());
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetSizeDelta({180, 110});
  rt->SetAnchoredPosition({-330, y});
  auto* image = go->AddComponent<Image>();
  image->color = {0.55f, 0.2f, 0.2f, 1};
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  GameObject* text = GameObject::CreateWith<RectTransform>("Text", go->transform());
  auto* trt = static_cast<RectTransform*>(text->transform());
  trt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  trt->SetSizeDelta({180, 110});
  auto* label = text->AddComponent<Text>();
  label->text = caption;
  label->fontSize = 30;
  label->raycastTarget = false;
  auto* horn = go->AddComponent<HornController>();
  Ref<HornController> ref = horn;
  button->onPointerDown.AddPersistentListener([ref] {
    if (ref) ref->OnPointerDown();
  });
  button->onPointerUp.AddPersistentListener([ref] {
    if (ref) ref->OnPointerUp();
  });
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
