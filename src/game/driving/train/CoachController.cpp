/*
 * Copies a coach template's part references into a fresh service at Awake; other code reads the
 * parts and flips the interior's visibility through that service.
 */
#include "game/driving/train/CoachController.h"

#include "engine/core/GameObject.h"

void CoachControllerService::ToggleDoors() {
  if (interior) interior->SetActive(!interior->activeSelf());
}

void CoachController::Awake() { Init(); }

void CoachController::Init() {
  service_ = std::make_unique<CoachControllerService>();
  service_->interior = _interior;
  service_->doorLeft = _doorLeft;
  service_->doorRight = _doorRight;
  service_->rearView = _rearView;
  service_->coachAudioController = _coachAudioController;
}
