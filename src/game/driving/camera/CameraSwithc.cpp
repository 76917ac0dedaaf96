/*
 * Walks one index along a list of vehicles and keeps the orbit camera's target, the horn zone and
 * the listener point on the vehicle it names. The list is copied from customModeModules in Start,
 * so those statics must be set before it runs. Both buttons go through Step, which moves the index
 * first, because the audio points and button states are then derived from it.
 */
#include "game/driving/camera/CameraSwithc.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/driving/custommode/customModeModules.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;

void CameraSwithc::Start() {
  train.clear();
  if (customModeModules::locomotive) train.emplace_back(customModeModules::locomotive->gameObject());
  // Empty entries are dropped, so the list has no gaps, and without a locomotive index 0 is the
  // first wagon.
  for (const auto& wagon : customModeModules::wagons)
    if (wagon) train.emplace_back(wagon->gameObject());
  Ref<CameraSwithc> self = this;
  if (forward) forward->onClick.AddListener([self] {
    if (self) self->StepForward();
  });
  if (back) back->onClick.AddListener([self] {
    if (self) self->StepBack();
  });
  RefreshButtons();
}

void CameraSwithc::StepForward() { Step(+1); }

void CameraSwithc::StepBack() { Step(-1); }

void CameraSwithc::Step(int delta) {
  int to = currentIndex + delta;
  // With three vehicles and index 2, a forward step gives 3 and is refused: index and target stay
  // as they were.
  if (to >= 0 && to < static_cast<int>(train.size())) {
    currentIndex = to;
    GameObject* vehicle = train[static_cast<size_t>(currentIndex)].get();
    if (mycamera) mycamera->target = vehicle ? vehicle->transform() : nullptr;
    Debug::Log(Str(delta > 0 ? "Switched forward to: " : "Switched back to: ", vehicle ? vehicle->name : "<missing>"));
  }
  FollowCurrentVehicle();
  RefreshButtons();
}

void CameraSwithc::FollowCurrentVehicle() {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(train.size())) return;
  GameObject* vehicle = train[static_cast<size_t>(currentIndex)].get();
  if (!vehicle) return;
  if (auto honk = customModeModules::AITrafficHornController) {
    honk->SetParent(vehicle->transform(), false);
    honk->SetLocalPosition({0, 0, 35});
  }
  if (auto listener = customModeModules::orbitCamAudioListner) {
    listener->SetParent(vehicle->transform(), false);
    listener->SetLocalPosition(Vector3::zero());
  }
}

void CameraSwithc::RefreshButtons() {
  int count = static_cast<int>(train.size());
  // The count is signed so that an empty train gives 0 < -1, which is false, and disables the
  // button instead of wrapping round.
  if (forward) forward->interactable = currentIndex < count - 1;
  if (back) back->interactable = currentIndex > 0;
}
