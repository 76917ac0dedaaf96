/*
 * Runs the washing-plant drive from trigger volumes, looking the player's locomotive up through
 * TrainManager at each event instead of storing it. The entrance sensor starts the plant through
 * WashingPlantTrigger, and the bay then waits for a standstill. Its isStopped flag decides whether
 * leaving the bay is allowed or counts as a failure. Once a result is shown, the bay no longer
 * reacts.
 */
#include "game/flow/missions/WashingPlantTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "game/driving/train/ILocomotiveController.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"
#include "game/flow/missions/Dilouge.h"
#include "game/flow/missions/MissionResult.h"
#include "kits/railroad/Locomotive.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

namespace {
bool IsLocomotive(const Collider* other) { return other && other->gameObject()->CompareTag("Loco"); }
}  // namespace

railroad::Locomotive* WashingPlantTrigger::PlayerLocomotive() {
  TrainManager* trains = TrainManager::Instance.get();
  if (!trains || !trains->Locomotive()) return nullptr;
  return trains->Locomotive()->CurrentLocomotive().get();
}

void WashingPlantTrigger::SetupWashingPlantScreen() {
  TrainManager* trains = TrainManager::Instance.get();
  auto loco = trains ? trains->Locomotive() : nullptr;
  auto controller = loco ? loco->locomotiveController() : nullptr;
  kestovarstudio::Trains::Locomotive::ILocomotiveController* parts = controller ? controller->controller() : nullptr;
  if (parts && parts->Listner) parts->Listner->gameObject()->SetActive(false);

  Ref<WashingPlantTrigger> self(this);
  // Runs when the screen is fully black, or at once without a loadingScreen. The Ref is tested
  // because the fade can outlast this component.
  auto swap = [self] {
    if (!self) return;
    for (auto& go : self->hideControl)
      if (go) go->SetActive(false);
    for (auto& go : self->Cameras)
      if (go && go->activeSelf()) go->SetActive(false);
    // Switched on after the loop above, so the plant's camera ends up active even if it is also
    // listed in Cameras.
    if (self->mainCamera) self->mainCamera->SetActive(true);
    if (self->loadingScreen) tween::Fade(self->loadingScreen.get(), 0, kFadeTime);
  };
  if (loadingScreen) tween::Fade(loadingScreen.get(), 1, kFadeTime).OnComplete(swap);
  else swap();
}

void WashingPlantTrigger::toggleWashingPlant() {
  if (running_) return;
  running_ = true;
  for (auto& brush : brushes)
    if (brush) brush->SetBool("ToggleBrushes", true);
  for (auto& water : waterSprinkle)
    if (water) water->SetActive(true);
  if (audioSource) audioSource->Play();
}

void WashingPlantTrigger::OnTriggerStay(Collider* other) {
  // Stay calls repeat while the train is inside, so isStopped keeps the dialogue to one playing.
  // The result test keeps a train that comes to rest after the drive has ended from opening it.
  if (isStopped || !IsLocomotive(other) || missions::ResultShown()) return;
  railroad::Locomotive* loco = PlayerLocomotive();
  if (!loco || loco->speed != 0.0f) return;
  isStopped = true;
  if (controlUi) controlUi->SetActive(false);
  if (WashingPlant) WashingPlant->PlayDialogue(1);
  // Locomotive and throttle get the same limit of 4. Nothing in this class raises it again, so it
  // still applies when the train leaves the bay.
  loco->maxSpeed = kCappedSpeedKmh;
  if (locomotiveSlider) locomotiveSlider->SetMaxValue(kCappedSpeedKmh);
}

void WashingPlantTrigger::OnTriggerExit(Collider* other) {
  if (isStopped || !IsLocomotive(other) || missions::ResultShown()) return;
  missions::ShowResult(kFailedHeading, kFailedText, false);
  if (railroad::Locomotive* loco = PlayerLocomotive()) loco->emergencyBrakes = true;
}

void WashingPlantSensor::OnTriggerEnter(Collider* other) {
  // Entering again is harmless: toggleWashingPlant latches on its first call, and the button is
  // merely set active once more.
  if (!IsLocomotive(other)) return;
  if (WashingPlantTrigger) WashingPlantTrigger->toggleWashingPlant();
  if (ChangeCameraAngleBtn) ChangeCameraAngleBtn->SetActive(true);
}

void MissionComplete::OnTriggerEnter(Collider* other) {
  if (!IsLocomotive(other)) return;
  // There is no check here that the train stopped in the bay. Leaving without the stop has already
  // shown the failure, and ShowResult then refuses this completion.
  missions::ShowResult(kHeading, kText, true);
}
