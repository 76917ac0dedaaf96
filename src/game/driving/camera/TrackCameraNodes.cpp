/*
 * Listens for locomotive spawns while enabled and copies the route's node list into the new
 * locomotive's controller, provided each link on the way to it exists and its own list is empty.
 */
#include "game/driving/camera/TrackCameraNodes.h"

#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/driving/train/TrainManager.h"

namespace DynamicCamera {

void TrackCameraNodes::OnEnable() {
  spawn_ = TrainManager::OnLocomotiveSpawn().Subscribe(
      [this](std::shared_ptr<kestovarstudio::Trains::Locomotive::ILocomotive> locomotive) {
        if (!locomotive) return;
        auto controller = locomotive->locomotiveController();
        auto* parts = controller ? controller->controller() : nullptr;
        if (!parts || !parts->DcController || !parts->DcController->_fixedNodes.empty()) return;
        parts->DcController->_fixedNodes = fixedNodes;
      });
}

// The handler captures `this`, so it is dropped when the component is disabled.
void TrackCameraNodes::OnDisable() { spawn_.Reset(); }

}  // namespace DynamicCamera
