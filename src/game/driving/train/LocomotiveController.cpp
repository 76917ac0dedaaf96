/*
 * Copies the part references of a locomotive template into a service at Awake and answers from
 * those copies which parts the model has. The component owns the service and controller() hands
 * out a raw pointer to it, so that pointer must not outlive the component.
 */
#include "game/driving/train/LocomotiveController.h"

#include "engine/audio/AudioSource.h"
#include "engine/io/AudioClip.h"

namespace kestovarstudio::Trains::Locomotive {

bool LocomotiveControllerService::HasPantograph() const {
  return static_cast<bool>(FrontPantograph) && static_cast<bool>(RearPantograph);
}
bool LocomotiveControllerService::HasDoor() const { return static_cast<bool>(Door); }
bool LocomotiveControllerService::HasWiper() const { return static_cast<bool>(Wiper); }

void LocomotiveControllerService::PlayPantographConnectSFX(std::shared_ptr<engine::AudioClip> clip) {
  // With either one missing, the source keeps its present clip and nothing is played.
  if (!pantoGraphConnect || !clip) return;
  pantoGraphConnect->clip = std::move(clip);
  pantoGraphConnect->Play();
}

void LocomotiveController::Awake() { Init(); }

void LocomotiveController::Init() {
  // A new service replaces any earlier one, so a pointer taken from controller() before a repeated
  // Init no longer holds.
  _LocomotiveController = std::make_unique<LocomotiveControllerService>();
  auto& s = *_LocomotiveController;
  s.FrontPantograph = _FrontPantograph;
  s.RearPantograph = _RearPantograph;
  s.Door = _Door;
  s.Wiper = _Wiper;
  s.trainSpeedMonitor = _trainSpeedMonitor;
  s.LocoPilotView = _locopilotView;
  s.SideView = _sideView;
  s.FrontView = _frontView;
  s.Cabin = _cabin;
  s.DcController = _dcController;
  s.Listner = _listner;
  s.HonkZone = _honkZone;
  s.hornStartA = _hornStartA;
  s.hornLoopA = _hornLoopA;
  s.hornEndA = _hornEndA;
  s.hornStartB = _hornStartB;
  s.hornLoopB = _hornLoopB;
  s.hornEndB = _hornEndB;
  s.pantoGraphConnect = _pantographConnect;
  s.locomotiveEngineAudio = _locomotiveEngineAudio;
}

}  // namespace kestovarstudio::Trains::Locomotive
