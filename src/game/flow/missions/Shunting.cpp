/*
 * Runs the shunting mission from trigger volumes that share one train,
 * customModeModules::locomotive. The two stop zones test for a standstill on every stay call and
 * latch once it is reached, while leaving them reports a failure through missions::ShowResult.
 * SwapLocomotive has to come before TurnonEngine and the coupling, because it repoints the shared
 * locomotive that both of them read. ShuntCoupller then does its work in a routine, with the
 * screen black while the train is rebuilt.
 */
#include "game/flow/missions/Shunting.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/CameraSwithc.h"
#include "game/driving/custommode/LocomotiveController.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/flow/missions/Dilouge.h"
#include "game/flow/missions/MissionResult.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/TrainControlsPanel.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;

namespace {
constexpr const char* kFailedHeading = "OOPS!";
constexpr const char* kFailedText = "Mission Failed";
constexpr float kMarkerY = -143;
constexpr float kMarkerBlink = 0.5f;
constexpr int kSwapLine = 13;
constexpr int kCoupledLine = 14;
constexpr int kShuntingCameraEntry = 8;

bool IsLocomotive(const Collider* other) { return other && other->gameObject()->CompareTag("Loco"); }

// The endless yoyo moves the marker between its starting local height and kMarkerY, half a second
// each way.
void Blink(Transform* marker) {
  if (marker) tween::LocalMoveY(marker, kMarkerY, kMarkerBlink).SetLoops(-1, tween::LoopType::Yoyo);
}

void PlayLine(int index) {
  if (Dilouge* lines = Dilouge::instance.get()) lines->PlayDialogue(index);
  else Debug::LogWarning(Str("[Shunting] No dialogue in this scene for line ", index));
}

void ChangeCamera(int entry, bool lockButtons) {
  if (CameraController* cameras = CameraController::instance.get()) cameras->ChangeCamera(entry, lockButtons);
}
}  // namespace

namespace missions {
void UncoupleAll(railroad::Locomotive* locomotive) {
  if (!locomotive) return;
  // With three wagons the calls are 2, 1, 0. Counting up would drop the whole rake at index 0 and
  // leave 1 and 2 pointing at wagons that are no longer coupled.
  for (int i = locomotive->connectedWagonCount() - 1; i >= 0; --i) locomotive->DecoupleWagon(i);
}
}  // namespace missions

// --- ShuntingManager ---

void ShuntingManager::Start() { Blink(stoper.get()); }

void ShuntingManager::OnTriggerStay(Collider* other) {
  if (stoped || !IsLocomotive(other)) return;
  railroad::Locomotive* loco = customModeModules::locomotive.get();
  // The speed comes from the shared locomotive, not from the collider in the zone. A crawl of 0.01
  // is not a stop; the next stay call tests again.
  if (!loco || loco->speed != 0.0f) return;
  stoped = true;
  if (control) control->SetActive(false);
  if (Dilouge* lines = Dilouge::instance.get()) lines->ToggleDialogueScreen();
  PlayLine(continueDilougeIndex);
}

void ShuntingManager::OnTriggerExit(Collider* other) {
  // The stop itself does not permit leaving: even with stoped set, driving out fails the mission
  // until updateExitStatus(true) has been called.
  if (canExit || !IsLocomotive(other)) return;
  missions::ShowResult(kFailedHeading, kFailedText, false);
}

// The steps are built last to first: fade to black, move the train, fade back, show the uncoupling
// button. Moving it in the first fade's completion keeps the jump out of sight. Without a
// LoadingPannel the same steps run at once, in the same order.
void ShuntingManager::OnLoadingStart() {
  Ref<ShuntingManager> self(this);
  auto shown = [self] {
    if (self && self->deCouple) self->deCouple->gameObject()->SetActive(true);
  };
  auto replace = [self, shown] {
    if (!self) return;
    customModeModules::assignTrack(self->routeIndex, kReplacePosition, true);
    if (self->LoadingPannel) tween::Fade(self->LoadingPannel.get(), 0, kFadeTime).OnComplete(shown);
    else shown();
  };
  if (LoadingPannel) tween::Fade(LoadingPannel.get(), 1, kFadeTime).OnComplete(replace);
  else replace();
}

void ShuntingManager::Decouple() {
  missions::UncoupleAll(customModeModules::locomotive.get());
  if (deCouple) deCouple->gameObject()->SetActive(false);
  if (control) control->SetActive(true);
  if (railroad::Locomotive* loco = customModeModules::locomotive.get()) loco->emergencyBrakes = false;
}

void ShuntingManager::changeCameraAngles() { ChangeCamera(kShuntingCameraEntry, true); }

void ShuntingManager::hideSlider() {
  if (!revSlider) return;
  revSlider->SetValue(-15);
  revSlider->gameObject()->SetActive(false);
}

// --- ShuntingTrigger ---

void ShuntingTrigger::Start() {
  Blink(stopper.get());
  // Taken once at the start, so this zone goes on watching the original train after SwapLocomotive
  // changes the shared one. If it is null, OnTriggerStay does nothing.
  Locomotive = customModeModules::locomotive;
}

void ShuntingTrigger::OnTriggerStay(Collider* other) {
  if (isStopped || !IsLocomotive(other) || !Locomotive || Locomotive->speed != 0.0f) return;
  isStopped = true;
  onTriggerStay.Invoke();
  // Set after the listeners, so a brake release among them does not win. It holds the train taken
  // at Start, even when a listener has swapped the shared one.
  Locomotive->emergencyBrakes = true;
}

void ShuntingTrigger::OnTriggerExit(Collider* other) {
  if (!IsLocomotive(other)) return;
  missions::ShowResult(kFailedHeading, kFailedText, false);
}

void ShuntingTrigger::SwapLocomotive() {
  customModeModules::locomotive = Wds6;
  auto* controls = Wds6 ? Wds6->GetComponent<::LocomotiveController>() : nullptr;
  if (!controls) {
    Debug::LogWarning("Can't find the locomotive control");
    return;
  }
  customModeModules::locomotiveControls = controls;
  if (CameraController* cameras = CameraController::instance.get()) {
    controls->assignCameraTransform(cameras);
    cameras->CameraSetup();
    cameras->EnableSelectedCamera(cameraIndex);
  }
  PlayLine(kSwapLine);
}

void ShuntingTrigger::TurnonEngine() {
  if (cameraSwithc && customModeModules::locomotive) {
    // Only the first entry is replaced by the current locomotive; any others in the camera's train
    // list stay.
    auto& train = cameraSwithc->Train();
    if (train.empty()) train.push_back(customModeModules::locomotive->gameObject());
    else train[0] = customModeModules::locomotive->gameObject();
  }
  if (demoUI_V3) demoUI_V3->gameObject()->SetActive(true);
  if (preSlider) preSlider->gameObject()->SetActive(false);
  if (demoUI_V3 && Wds6) demoUI_V3->train = Wds6->gameObject();
  if (revSlider) {
    revSlider->SetMinValue(-kShunterMaxSpeedKmh);
    revSlider->SetMaxValue(0);
  }
  if (!Wds6) return;
  Wds6->enginesOn = true;
  Wds6->maxSpeed = kShunterMaxSpeedKmh;
  Wds6->accelerationRate = 1;
  Wds6->brakingDecelerationRate = 1;
}

// --- ShuntCoupller ---

void ShuntCoupller::OnTriggerEnter(Collider* other) {
  if (check || !IsLocomotive(other)) return;
  // Latched before the routine starts, since the routine spans many frames and a second entry
  // would couple again. It is not cleared afterwards.
  check = true;
  StartRoutine(Couple());
}

Routine ShuntCoupller::Couple() {
  if (loading) {
    tween::Tween fadeIn = tween::Fade(loading.get(), 1, kFadeTime);
    // The tween is a local of the coroutine, so the captured reference stays valid while the
    // routine is suspended.
    co_await WaitUntil([&fadeIn] { return !fadeIn.IsActive(); });
  }
  if (controls) controls->SetActive(false);
  if (railroad::Locomotive* loco = customModeModules::locomotive.get()) loco->emergencyBrakes = true;
  // Unscaled time keeps the limit at five real seconds even when the game's time is slowed or
  // stopped: a wait begun at 120 ends by 125.
  double waitUntil = Time::UnscaledTime() + kStandstillWaitSeconds;
  co_await WaitUntil([&waitUntil] {
    railroad::Locomotive* loco = customModeModules::locomotive.get();
    return !loco || loco->speed == 0.0f || Time::UnscaledTime() >= waitUntil;
  });
  // Read again because the shared locomotive may have changed or gone during the wait. The speed
  // test below catches a wait that ended by timeout.
  railroad::Locomotive* loco = customModeModules::locomotive.get();
  if (loco && loco->speed != 0.0f) {
    Debug::LogWarning(Str("[ShuntCoupller] The shunter still moved at ", loco->speed, " km/h: stopped outright"));
    loco->speed = 0;
  }
  // Order matters here: the locomotive drops whatever it still pulls, the coaches are attached,
  // and only then is the train placed on the coupling route and its follower restarted.
  missions::UncoupleAll(loco);
  customModeModules::attachCoaches();
  customModeModules::assignTrack(kCoupleRoute, kCouplePosition, true);
  if (loco) loco->splineFollower()->Restart();
  if (loading) {
    tween::Tween fadeOut = tween::Fade(loading.get(), 0, kFadeTime);
    co_await WaitUntil([&fadeOut] { return !fadeOut.IsActive(); });
  }
  // Puts the slider on a forward range and at rest before the emergency brakes are released below.
  if (slider) {
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    slider->SetValue(0);
  }
  customModeModules::recalculateWegonsOffset();
  if (railroad::Locomotive* now = customModeModules::locomotive.get()) now->emergencyBrakes = false;
  // coupled() turns true only here, near the end of the routine, whereas check is already true
  // from the moment the zone is entered.
  coupled_ = true;
  ChangeCamera(0, false);
  PlayLine(kCoupledLine);
}
