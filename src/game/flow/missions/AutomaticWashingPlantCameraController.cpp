/*
 * Keeps a camera aimed at the player's locomotive while button presses move it between fixed
 * viewpoints. Update sets only the rotation and Cam tweens only the position, so the aim holds
 * during a glide.
 */
#include "game/flow/missions/AutomaticWashingPlantCameraController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/flow/missions/WashingPlantTrigger.h"
#include "kits/railroad/Locomotive.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

void AutomaticWashingPlantCameraController::Start() { totalCameraAngles = static_cast<int>(cameraAngles.size()); }

void AutomaticWashingPlantCameraController::Update() {
  if (!mainCamera) return;
  railroad::Locomotive* loco = WashingPlantTrigger::PlayerLocomotive();
  if (!loco) {
    if (!warnedNoLocomotive_) Debug::LogWarning("Current locomotive is null.");
    warnedNoLocomotive_ = true;
    return;
  }
  warnedNoLocomotive_ = false;
  mainCamera->transform()->LookAt(loco->transform()->position());
}

void AutomaticWashingPlantCameraController::Cam() {
  // The count is taken in Start, so this also covers a press before then, when the modulo below
  // would divide by zero.
  if (totalCameraAngles <= 0 || cameraAngles.empty()) {
    Debug::LogWarning("No camera angles assigned.");
    return;
  }
  // currentIndex comes from the scene data and may lie outside the list.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(cameraAngles.size())) currentIndex = 0;
  const Ref<GameObject>& view = cameraAngles[static_cast<size_t>(currentIndex)];
  if (mainCamera && view)
    tween::Move(mainCamera->transform(), view->transform()->position(), kMoveTime).SetEase(tween::Ease::InOutQuad);
  // Advancing after the move makes the first press go to the viewpoint at currentIndex itself:
  // three viewpoints run 0, 1, 2, 0. An empty entry moves nothing but still uses up a press.
  currentIndex = (currentIndex + 1) % totalCameraAngles;
}
